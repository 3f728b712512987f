// The view library's graphs library sheets over a real graphs library controller in a temporary
// folder: sample cards are read-only "Open Graph" cards drawn by the chain canvas preview, and the
// browser's close control leaves the library visible while the controller is busy.
#include "Library/GraphsLibraryPanels.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "ChainDrawing/NativeChainCanvasPreview.hpp"
#include "support/GraphsLibraryTestSupport.hpp"
#include "support/WaitFor.hpp"

using zelvora::GraphsLibraryEntry;

namespace {

TEST(GraphsLibraryPanelsTest, SamplesGiveReadOnlyOpenGraphCardsAndClosingWaitsWhileBusy) {
  zelvora::test::GraphsLibraryFolder folder;
  zelvora::test::GraphsLibraryWindow window{folder.store};
  window.samples = {GraphsLibraryEntry{"path", "Path", "path", "undirected\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B", false,
                                       std::nullopt, 1, "", ""}};
  window.library->isLibraryVisible() = true;
  zelvora::testing::waitFor(window.library->selectSource("samples"));
  GraphsLibraryBrowserSheetContent sheet(window.library, NativeChainCanvasStyle::light(), true, {210, 14});
  sheet.resize(820, 760);
  sheet.show();
  sheet.refreshNow();
  zelvora::test::settle();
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

}  // namespace
