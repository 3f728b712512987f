// The view library's graphs library sheets over a real graphs library controller in a temporary
// folder: sample cards are read-only "Open Graph" cards drawn by the chain canvas preview, and the
// browser's close control leaves the library visible while the controller is busy; a card keeps its
// widget, and with it the keyboard focus, until what it shows changes.
#include "Library/GraphsLibraryPanels.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "ChainDrawing/NativeChainCanvasPreview.hpp"
#include "support/GraphsLibraryTestSupport.hpp"
#include "support/WaitFor.hpp"

namespace graphs_library_panels_tests {

using zelvora::GraphsLibraryEntry;

namespace {

// The browser sheet, active in its window, over a real library showing its one sample graph.
struct GraphsLibraryPanelsTest : ::testing::Test {
  zelvora::test::GraphsLibraryFolder folder;
  zelvora::test::GraphsLibraryWindow window{folder.store};
  std::unique_ptr<GraphsLibraryBrowserSheetContent> shown;

  GraphsLibraryPanelsTest() {
    window.samples = {GraphsLibraryEntry{"path", "Path", "path", "undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B", false,
                                         std::nullopt, 1, "", ""}};
    window.library->isLibraryVisible() = true;
    zelvora::testing::waitFor(window.library->selectSource("samples"));
    shown = std::make_unique<GraphsLibraryBrowserSheetContent>(window.library, NativeChainCanvasStyle::light(), true,
                                                               ZelvoraLibraryGridColumns{210, 14});
    shown->resize(820, 760);
    shown->show();
    shown->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(shown.get()));
    shown->refreshNow();
    zelvora::test::settle();
  }
};

TEST_F(GraphsLibraryPanelsTest, SamplesGiveReadOnlyOpenGraphCardsAndClosingWaitsWhileBusy) {
  GraphsLibraryBrowserSheetContent& sheet = *shown;
  ASSERT_EQ(sheet.browser()->grid()->cards().size(), 1u);
  auto* card = static_cast<ZelvoraLibraryCard*>(sheet.browser()->grid()->cards().at(0));
  EXPECT_TRUE(card->fields().readOnly);
  EXPECT_EQ(card->fields().openTitle, "Open Graph");
  EXPECT_EQ(card->fields().openAccessibility, "Open Path");
  EXPECT_EQ(card->deleteButton(), nullptr);
  // Non-moc classes: found by their dynamic type.
  bool drawn = false;
  for (QWidget* child : card->findChildren<QWidget*>()) drawn |= dynamic_cast<NativeChainCanvasPreview*>(child) != nullptr;
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(sheet.browser()->searchRow()->isVisible());

  window.library->isBusy() = true;
  sheet.refreshNow();
  sheet.browser()->fields().onClose();
  EXPECT_TRUE(*window.library->isLibraryVisible());
  window.library->isBusy() = false;
  sheet.browser()->fields().onClose();
  EXPECT_FALSE(*window.library->isLibraryVisible());

  GraphsLibrarySaveSheetContent save(window.library, NativeChainCanvasStyle::light());
  EXPECT_EQ(save.form(), nullptr);
  window.library->requestSave();
  save.refreshNow();
  ASSERT_NE(save.form(), nullptr);
  EXPECT_EQ(save.form()->nameField()->accessibleName(), "Graph name");
}

TEST_F(GraphsLibraryPanelsTest, ACardStaysWithItsFocusUntilWhatItShowsChanges) {
  GraphsLibraryBrowserSheetContent& sheet = *shown;
  ASSERT_EQ(sheet.browser()->grid()->cards().size(), 1u);
  QPointer<QWidget> card = sheet.browser()->grid()->cards().at(0);
  QWidget* opener = static_cast<ZelvoraLibraryCard*>(card.data())->previewButton();
  opener->setFocus();
  ASSERT_TRUE(opener->hasFocus());

  // News that no card shows: the card and its focus stay.
  window.library->showMessage("Saved.", false);
  window.library->isBusy() = true;
  window.library->isBusy() = false;
  sheet.refreshNow();
  EXPECT_EQ(sheet.browser()->outcomeLine()->text(), "Saved.");
  ASSERT_FALSE(card.isNull());
  EXPECT_EQ(sheet.browser()->grid()->cards().at(0), card.data());
  EXPECT_TRUE(opener->hasFocus());

  // The entry's drawing is gone: the card is made again, with the text in its place.
  window.library->previews() = std::map<std::string, ChainCanvasSnapshot>{};
  sheet.refreshNow();
  EXPECT_TRUE(card.isNull());
  ASSERT_EQ(sheet.browser()->grid()->cards().size(), 1u);
  bool invalid = false;
  for (QLabel* label : sheet.browser()->grid()->cards().at(0)->findChildren<QLabel*>()) invalid |= label->text() == "Invalid graph: Path.";
  EXPECT_TRUE(invalid);
}

}  // namespace
}  // namespace graphs_library_panels_tests
