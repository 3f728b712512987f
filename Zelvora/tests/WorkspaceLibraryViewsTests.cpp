// The graphs library's overlay contents over a real graphs library controller in a temporary
// folder: sample cards are read-only "Open Graph" cards, local ones editable; the save view keeps
// a fading session and writes the name through the controller; the delete view's message; the
// focus sessions a card begins for the forms it may open.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include "Library/GraphsLibraryViews.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "support/GraphsLibraryTestSupport.hpp"
#include "support/WaitFor.hpp"

namespace workspace_library_views_tests {

using zelvora::GraphsLibraryEntry;

namespace {

// The order of the members matters: the window is built from the folder's store, and library is a
// reference to the window's own pointer, so each needs the one before it.
struct GraphsLibraryViewsFixture : ::testing::Test {
  zelvora::test::GraphsLibraryFolder folder;
  zelvora::test::GraphsLibraryWindow window{folder.store};
  std::shared_ptr<zelvora::GraphsLibraryController>& library = window.library;

  // Refreshes the view and lets queued events run before it collects the cards. Call it again
  // after a change instead of keeping earlier pointers, since a refresh may replace cards.
  std::vector<ZelvoraLibraryCard*> cards(GraphsLibraryBrowserView& view) {
    view.refreshNow();
    zelvora::test::settle();
    std::vector<ZelvoraLibraryCard*> found;
    for (const auto& [index, card] : view.browser()->grid()->cards()) found.push_back(static_cast<ZelvoraLibraryCard*>(card));
    return found;
  }
};

TEST_F(GraphsLibraryViewsFixture, SamplesGiveReadOnlyOpenGraphCardsAndLocalEntriesEditableOnes) {
  window.samples = {GraphsLibraryEntry{"petersen", "Petersen", "petersen", "undirected\ncartesian\nnode P 0 0", false, std::nullopt, 1, "", ""},
                    GraphsLibraryEntry{"k4", "K4", "k4", "undirected\ncartesian\nnode A 0 0", false, std::nullopt, 1, "", ""}};
  library->isLibraryVisible() = true;
  // Selecting a source is asynchronous; waitFor runs it to its end, so the entries are loaded
  // before the view is built.
  zelvora::testing::waitFor(library->selectSource("samples"));
  GraphsLibraryBrowserView view(library, NativeChainCanvasStyle::light(), false);
  view.resize(820, 760);
  view.show();
  const auto samples = cards(view);
  ASSERT_EQ(samples.size(), 2u);
  for (ZelvoraLibraryCard* card : samples) {
    EXPECT_TRUE(card->fields().readOnly);
    EXPECT_EQ(card->fields().openTitle, "Open Graph");
    EXPECT_TRUE(card->fields().openAccessibility.startsWith("Open "));
    // Read-only cards have no delete button at all, so the pointer is null and not merely hidden.
    EXPECT_EQ(card->deleteButton(), nullptr);
  }
  EXPECT_EQ(view.browser()->fields().title, "Graph Library");
  EXPECT_FALSE(view.browser()->searchRow()->isVisible());

  // Selecting the same source again loads it anew, which is how the emptied sample list reaches
  // the view.
  window.samples.clear();
  zelvora::testing::waitFor(library->selectSource("samples"));
  view.refreshNow();
  EXPECT_EQ(view.browser()->placeholder()->text(), "No sample graphs available.");

  // The temporary folder holds nothing yet, so this checks the local source's own placeholder
  // before the first save.
  zelvora::testing::waitFor(library->selectSource("local"));
  view.refreshNow();
  EXPECT_EQ(view.browser()->placeholder()->text(), "No graphs saved yet.");
  // Saving goes in this order: requestSave opens the session, updateSaveName sets its name, and
  // save writes the entry. The refresh then brings it into the list that the cards are made from.
  library->requestSave();
  library->updateSaveName("Walk");
  zelvora::testing::waitFor(library->save());
  zelvora::testing::waitFor(library->refresh());
  const auto local = cards(view);
  ASSERT_EQ(local.size(), 1u);
  EXPECT_FALSE(local[0]->fields().readOnly);
  EXPECT_EQ(local[0]->fields().openTitle, "Edit Graph");
  EXPECT_EQ(local[0]->fields().openAccessibility, "Edit Walk");
  ASSERT_NE(local[0]->deleteButton(), nullptr);

  // The click only opens a delete session; nothing is deleted until it is confirmed. That session
  // supplies the view built next with the name "Walk".
  QTest::mouseClick(static_cast<QAbstractButton*>(local[0]->deleteButton()), Qt::LeftButton);
  ASSERT_TRUE(library->deleteSession()->has_value());
  GraphsLibraryDeleteView remove(library, std::nullopt);
  EXPECT_EQ(remove.form()->titleLine()->text(), "Delete graph?");
  EXPECT_EQ(remove.form()->messageLabel()->text(), "This will delete \"Walk\" from the Local library.");
}

TEST_F(GraphsLibraryViewsFixture, AnOpenWithoutASaveFormLeavesNoFocusSessionAndADeleteHandsFocusBackToItsCard) {
  // Saves through the controller without a view, so no focus session exists before the clicks
  // under test.
  library->requestSave();
  library->updateSaveName("Walk");
  zelvora::testing::waitFor(library->save());
  library->isLibraryVisible() = true;
  zelvora::testing::waitFor(library->selectSource("local"));
  QWidget screen;
  WorkspaceModalFocusRegistry registry;
  // Set on the screen before the view is made inside it, so the cards can reach the registry from
  // their first click.
  WorkspaceModalFocusRegistry::setEnvironmentValue(&screen, &registry);
  auto* view = new GraphsLibraryBrowserView(library, NativeChainCanvasStyle::light(), false, {}, &screen);
  view->resize(820, 760);
  screen.resize(820, 760);
  screen.show();
  screen.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
  auto shown = cards(*view);
  ASSERT_EQ(shown.size(), 1u);

  // The saved graph is the one open: opening it brings up no save form.
  // The click begins a session for a save form the open may bring up; the open ends it, which on a
  // loaded machine can happen before the click returns, so only the end is read.
  QTest::mouseClick(static_cast<QAbstractButton*>(shown[0]->previewButton()), Qt::LeftButton);
  // The open runs asynchronously, so events are processed until the session has ended. A session
  // left behind would belong to a form that never appeared.
  EXPECT_TRUE(QTest::qWaitFor([&] { return registry.sessions.count("library-save") == 0; }));
  EXPECT_FALSE(library->saveSession()->has_value());
  EXPECT_FALSE(registry.mounted.count("library-save"));

  shown = cards(*view);
  ASSERT_EQ(shown.size(), 1u);
  QTest::mouseClick(static_cast<QAbstractButton*>(shown[0]->deleteButton()), Qt::LeftButton);
  ASSERT_TRUE(library->deleteSession()->has_value());
  // Must hold before the at() call below, which throws when the key is missing.
  ASSERT_TRUE(registry.sessions.count("library-delete"));
  // Takes the cards again, so the focus is compared with the delete button now on screen and not
  // with one from before the refresh.
  shown = cards(*view);
  ASSERT_EQ(shown.size(), 1u);
  // Moves the focus away from the card first; otherwise the button could still have it from the
  // click and the check would prove nothing.
  screen.setFocus();
  EXPECT_TRUE(registry.sessions.at("library-delete")->restore(false));
  EXPECT_TRUE(shown[0]->deleteButton()->hasFocus());
}

TEST_F(GraphsLibraryViewsFixture, TheSaveViewKeepsAFadingSessionAndWritesTheNameThroughTheController) {
  // With no session in the controller and none passed in, there is nothing to show and the form is
  // null.
  GraphsLibrarySaveView none(library, NativeChainCanvasStyle::light(), std::nullopt);
  EXPECT_EQ(none.form(), nullptr);

  library->requestSave();
  // Copies the session out of the controller, so the view's value survives cancelSave later in the
  // test.
  const auto session = *library->saveSession();
  ASSERT_TRUE(session.has_value());
  GraphsLibrarySaveView view(library, NativeChainCanvasStyle::light(), session);
  view.show();
  ASSERT_NE(view.form(), nullptr);
  EXPECT_EQ(view.form()->header()->findChild<QAbstractButton*>()->accessibleName(), "Close save graph");
  // Puts in a message left from an earlier attempt; the first key typed must clear it.
  library->saveMessage() = "Old message";
  QTest::keyClicks(view.form()->nameField(), "W");
  EXPECT_EQ(*library->saveMessage(), "");
  // Compared with the field's own text and not with "W", because the field may have opened with a
  // name already in it.
  EXPECT_EQ(*library->saveName(), view.form()->nameField()->text().toStdString());

  // The controller's session is gone after this, yet the form must stay, drawn from the session
  // passed in, so that it does not go blank while it fades out.
  library->cancelSave();
  view.refreshNow();
  ASSERT_NE(view.form(), nullptr);
  EXPECT_EQ(view.form()->nameField()->accessibleName(), "Graph name");
}

TEST(ZelvoraLibrarySheetPartsTest, TheDeleteMessageNamesTheEntryOrShowsTheError) {
  using ZelvoraLibrarySheetParts::deleteMessage;
  // An error comes first: it hides both the changed notice and the entry's name, even with the
  // flag set.
  EXPECT_EQ(deleteMessage("The disk is gone.", true, "Walk"), "The disk is gone.");
  // Without an error, the flag puts the notice in front of the usual sentence, which still names
  // the entry.
  EXPECT_EQ(deleteMessage("", true, "Walk"),
            "This entry changed in another window. Review the updated entry and confirm again. "
            "This will delete \"Walk\" from the Local library.");
  EXPECT_EQ(deleteMessage("", false, "Walk"), "This will delete \"Walk\" from the Local library.");
}

}  // namespace
}  // namespace workspace_library_views_tests
