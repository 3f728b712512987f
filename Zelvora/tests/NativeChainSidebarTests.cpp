/*
 * Drives the chain sidebar and two of its parts, the probability checker and the source section,
 * as real Qt widgets over a real workspace document. A test acts through clicks, keys or setters,
 * then compares the logged callbacks, the focus registry's sessions, the document's state or the
 * geometry on screen. The fixtures build on one another: a parsed two-state document, a window
 * with a registry, and a sidebar that joins both and logs its callbacks. Rebuilding and layout can
 * happen on a later event-loop turn, so several checks first process events or wait. Animation
 * progress is read against a hand-moved clock, never against real time.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChainWorkspace/NativeChainProbabilityChecker.hpp"
#include "ChainWorkspace/NativeChainSidebar.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Controls/WorkspaceSourceTextView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceThemePreference.hpp"
#include "support/RenderWidget.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "support/AccessibleEventLog.hpp"
#include "support/ChainWorkspaceTestSupport.hpp"
#include "support/ManualFrameClock.hpp"
#include "support/PointerHover.hpp"
#include "support/ScrollBarOnScreen.hpp"

namespace native_chain_sidebar_tests {
namespace {

using zelvora::ChainWorkspaceDocument;
using zelvora::ChainWorkspaceProbabilityRow;
using zelvora::ChainWorkspaceSource;

// The id doubles as the state's name, so the name in a cell's text and the id in a callback or
// session key read the same. A test that needs them to differ spells out the row itself.
ChainWorkspaceProbabilityRow row(const std::string& id, bool valid, const std::string& decimal, const std::string& numerator,
                                 const std::string& denominator) {
  return {id, id, valid, decimal, numerator, denominator};
}

// A window carrying a focus registry, shown and active, so that launch controls register.
struct Screen {
  QWidget window;
  // Widgets reach the registry through the window's environment, which keeps its address, so a
  // Screen has to stay where it was built.
  WorkspaceModalFocusRegistry registry;
  Screen() {
    WorkspaceModalFocusRegistry::setEnvironmentValue(&window, &registry);
    // Wider than the 380 pixels of the sidebar, so the window does not squeeze it.
    window.resize(420, 900);
  }
  // Call this once the widgets under test exist. The window is made active because keyboard focus
  // is given out in the active window, and the events are processed so that showing has taken
  // effect before the test acts.
  void show() {
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
  }
  std::vector<std::pair<QString, QString>> sessions() const {
    std::vector<std::pair<QString, QString>> opened;
    for (const auto& [modal, session] : registry.sessions) opened.emplace_back(modal, session ? QString("open") : QString());
    return opened;
  }
};

TEST(NativeChainProbabilityChecker, CellTextsFollowTheProbabilityDisplay) {
  struct Case {
    ChainWorkspaceProbabilityRow row;
    const char* display;
    const char* text;
  };
  // A denominator of 1 is dropped, so 1/1 reads "A: 1" while 3/4 stays "B: 3/4". The same row
  // gives "B: 0.75" as a decimal, and hiding leaves the bare name without its colon.
  for (const Case& example : {Case{row("A", true, "1", "1", "1"), "fraction", "A: 1"}, Case{row("B", false, "0.75", "3", "4"), "fraction", "B: 3/4"},
                              Case{row("B", false, "0.75", "3", "4"), "decimal", "B: 0.75"}, Case{row("B", false, "0.75", "3", "4"), "hide", "B"}}) {
    EXPECT_EQ(NativeChainProbabilityChecker::cellText(example.row, example.display), example.text) << example.display;
  }
}

TEST(NativeChainProbabilityChecker, RepairsBeginTheFocusSessionsOfThePanelsTheyOpen) {
  Screen screen;
  std::vector<std::string> calls;
  // The handlers are, in order, repair one state, begin a highlight, end a highlight, repair all,
  // and remove zero edges. The highlight pair is left null here. The window owns the checker as
  // its child, hence the plain new.
  auto* checker = new NativeChainProbabilityChecker(
      {[&](const std::string& id) { calls.push_back("fix " + id); }, nullptr, nullptr, [&] { calls.push_back("fix all"); },
       [&] { calls.push_back("zero"); }},
      &screen.window);
  // Three invalid rows and one valid one, so the "invalid" filter has something to drop: four rows
  // go in and three cells remain.
  checker->update({row("A", false, "0.5", "1", "2"), row("B", false, "0.75", "3", "4"), row("C", false, "0", "0", "1"), row("D", true, "1", "1", "1")},
                  "fraction", 2);
  // Only the invalid states are listed under the "≠1" filter; "Fix all" still takes them all.
  checker->setDisplay("invalid");
  screen.show();
  EXPECT_EQ(checker->cells().size(), 3u);
  ASSERT_NE(checker->fixAllButton(), nullptr);
  static_cast<QAbstractButton*>(checker->fixAllButton())->click();
  static_cast<QAbstractButton*>(checker->cells().at("B").data())->click();
  static_cast<QAbstractButton*>(checker->zeroEdgesButton())->click();
  // The handlers must run in the order of the clicks, one call to a click; a repair of all states
  // reports once and not once for A, B and C.
  EXPECT_EQ(calls, (std::vector<std::string>{"fix all", "fix B", "zero"}));
  // The session key is built from the repair: "true" for all states or "false" for a single one,
  // then the ids joined by commas in row order. Whatever opens the panel has to use the same key,
  // so a change of format breaks the match.
  EXPECT_TRUE(screen.registry.sessions.contains("repair:true:A,B,C"));
  EXPECT_TRUE(screen.registry.sessions.contains("repair:false:B"));
  EXPECT_TRUE(screen.registry.sessions.contains("zero-edges"));
  // A count above zero is added in brackets and turns the title to the accent colour.
  EXPECT_EQ(checker->zeroEdgesTitle()->text(), "Remove zero probability edges (2)");
  EXPECT_EQ(checker->zeroEdgesTitle()->textColor(), ZelvoraPalette::accent().resolve(checker));

  // A valid state between two invalid ones is left out of "Fix all".
  checker->update({row("A", false, "0.5", "1", "2"), row("B", true, "1", "1", "1"), row("C", false, "0", "0", "1")}, "fraction", 0);
  // With the filter off the valid B has a cell again, so the ids A,C must come from the rows'
  // validity and not from the cells on show.
  checker->setDisplay("all");
  ASSERT_NE(checker->fixAllButton(), nullptr);
  static_cast<QAbstractButton*>(checker->fixAllButton())->click();
  EXPECT_TRUE(screen.registry.sessions.contains("repair:true:A,C"));
}

TEST(NativeChainProbabilityChecker, EmptyFiltersZeroCountsAndHighlights) {
  std::vector<std::string> calls;
  // The null first handler means no single state can be repaired, which makes an invalid cell a
  // highlighting text instead of a button. The end handler takes an optional id; a call without
  // one would be logged as "off *".
  NativeChainProbabilityChecker checker(
      {nullptr, [&](const std::string& id, bool valid) { calls.push_back("on " + id + (valid ? " good" : " bad")); },
       [&](const std::optional<std::string>& id) { calls.push_back("off " + id.value_or("*")); }, [] {}, [] {}});
  checker.update({row("A", true, "1", "1", "1"), row("B", false, "0.5", "1", "2")}, "decimal", 0);
  // The zero-edges button stays when there is nothing to remove; its title then loses the count
  // and takes the success colour.
  ASSERT_NE(checker.zeroEdgesButton(), nullptr);
  EXPECT_EQ(checker.zeroEdgesTitle()->text(), "Remove zero probability edges");
  EXPECT_EQ(checker.zeroEdgesTitle()->textColor(), ZelvoraPalette::success().resolve(&checker));
  // A negative count is treated like zero and must not appear as "(-3)".
  checker.update({row("A", true, "1", "1", "1"), row("B", false, "0.5", "1", "2")}, "decimal", -3);
  EXPECT_EQ(checker.zeroEdgesTitle()->text(), "Remove zero probability edges");

  // Without a repair action an invalid state is plain text that highlights when hovered or tapped.
  pointer(*checker.cells().at("B"), true);
  pointer(*checker.cells().at("B"), false);
  // A tap begins A's highlight and nothing here ends it, so A is still highlighted when the rows
  // change below.
  QTest::mouseClick(checker.cells().at("A").data(), Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<std::string>{"on B bad", "off B", "on A good"}));

  // Filtering the valid row away ends its highlight; with every row valid the grid is empty.
  calls.clear();
  checker.update({row("A", true, "1", "1", "1"), row("B", true, "1", "1", "1")}, "decimal", 0);
  checker.setDisplay("invalid");
  EXPECT_TRUE(checker.cells().empty());
  EXPECT_EQ(checker.fixAllButton(), nullptr);
  // Both rows leave the grid and both are reported in row order: A from the tap, and B as well
  // although its highlight had already ended when the pointer left.
  EXPECT_EQ(calls, (std::vector<std::string>{"off A", "off B"}));
}

// Each state has one edge of probability 1 to the other, so both outgoing sums are 1 and the chain
// begins valid, with its editor text equal to the applied text.
struct DocumentFixture {
  // Must stay declared before the document, whose initializer parses with this source and takes
  // its edit operations; members are initialized in order of declaration.
  ChainWorkspaceSource source{zelvora::testing::fixedWidth};
  std::shared_ptr<ChainWorkspaceDocument> document = ChainWorkspaceDocument::make(
      source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B A 1", {"fraction", "show", 0.55, false}),
      source.editOperations(), 0.55);
};

TEST(NativeChainSourceSection, AnApplyErrorShowsInRedAndCopyRestoresTheAppliedText) {
  DocumentFixture fixture;
  auto clock = std::make_shared<ManualFrameClock>();
  // No owner callbacks are given, so pressing Apply acts on the document itself, which is where
  // the error is then looked for.
  NativeChainSourceSection section(fixture.document, {}, nullptr, clock);
  // Taken before the editor changes, as the text that Copy has to bring back.
  const std::string applied = fixture.document->state()->graph->text;
  // The edge leads to a state that has no node line and its probability divides by zero, so
  // applying this text has to fail.
  fixture.document->setEditorText("directed\nnode A 0 0\nedge A Nowhere 1/0");
  // The document was changed behind the section's back and no event loop runs in between, so the
  // section is brought up to date by hand.
  section.refresh();
  EXPECT_TRUE(section.applyButton()->isEnabled());
  section.applyButton()->click();
  ASSERT_TRUE(*fixture.document->hasError());
  EXPECT_FALSE(section.statusLine()->isHidden());
  EXPECT_EQ(section.statusLine()->palette().color(QPalette::WindowText), ZelvoraPalette::accent().resolve(&section));

  // Copy works from the applied text, not from what stands in the editor: the faulty draft is
  // dropped and its error goes with it.
  section.copyButton()->click();
  EXPECT_EQ(fixture.document->state()->editorText, applied);
  EXPECT_FALSE(*fixture.document->hasError());
  EXPECT_EQ(section.statusLine()->text(), section.copyMessage());
  EXPECT_TRUE(section.copyMessage() == "Copied." || section.copyMessage() == "Text refreshed.");
  // Either message is accepted, but only "Copied." promises anything about the clipboard, so it is
  // compared in that case alone.
  if (section.copyMessage() == "Copied.") {
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), applied);
  }
  EXPECT_EQ(section.statusLine()->palette().color(QPalette::WindowText), ZelvoraPalette::success().resolve(&section));
  // The editor holds the applied text again, so there is nothing left to apply.
  EXPECT_FALSE(section.applyButton()->isEnabled());
}

// A screen reader hears the status line's message each time Copy shows it, again as well.
TEST(NativeChainSourceSection, TheStatusLineIsAStatusElementThatAnnouncesEachCopy) {
  DocumentFixture fixture;
  auto clock = std::make_shared<ManualFrameClock>();
  NativeChainSourceSection section(fixture.document, {}, nullptr, clock);
  section.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));
  // Begins listening once the window is exposed, so the events of showing it stay out of the log.
  zelvora::testing::AccessibleEventLog heard;
  // Qt's accessibility cache owns the interface, so it is not deleted here; the same one is asked
  // again after the copies.
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(section.statusLine());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  // Without a message the line counts as invisible to a screen reader, and it must turn visible
  // when Copy fills it.
  EXPECT_TRUE(status->state().invisible);
  section.copyButton()->click();
  section.copyButton()->click();
  const QString message = section.copyMessage();
  EXPECT_EQ(status->text(QAccessible::Name), message);
  EXPECT_FALSE(status->state().invisible);
  // The second copy leaves the text as it was, and a plain text-change notice would drop it. Two
  // equal entries show that the announcement does not depend on the text differing.
  EXPECT_EQ(heard.namesOf(section.statusLine()), (std::vector<QString>{message, message}));
}

TEST(NativeChainSourceSection, TheApplyLabelSlidesWithUnappliedTextAndCtrlReturnAppliesRegardless) {
  DocumentFixture fixture;
  auto clock = std::make_shared<ManualFrameClock>();
  int applies = 0;
  // The first callback is left out and the second is the owner's apply, counted here in place of
  // changing the document.
  NativeChainSourceSection section(fixture.document, {nullptr, [&] { ++applies; }}, nullptr, clock);
  EXPECT_EQ(section.applySlide(), 0);
  fixture.document->setEditorText(fixture.document->state()->editorText + "\nnode C 4 0");
  section.refresh();
  // The slide runs from 0 to 1 on this clock. After 0.11 seconds it is under way, and after 0.23
  // in total it has arrived, so its duration lies above 0.11 and at most at 0.23.
  clock->now += 0.11;
  EXPECT_GT(section.applySlide(), 0);
  EXPECT_LT(section.applySlide(), 1);
  clock->now += 0.12;
  EXPECT_EQ(section.applySlide(), 1);

  // With reduced motion the label jumps back to 0 although the clock has not moved. The setting is
  // shared by the whole process, so it is switched off again for the tests that follow.
  ZelvoraReducedMotion::setEnabled(true);
  fixture.document->discardEditorText();
  section.refresh();
  EXPECT_EQ(section.applySlide(), 0);
  ZelvoraReducedMotion::setEnabled(false);

  // The owner's apply runs from the editor even while the button is disabled.
  EXPECT_FALSE(section.applyButton()->isEnabled());
  QTest::keyClick(section.editor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(applies, 1);
}

// The sidebar belongs to the screen's window, and its callbacks capture this fixture by address,
// so the fixture must not be copied or moved. The document comes from the base and so exists
// before the content is made from it.
struct SidebarFixture : DocumentFixture {
  Screen screen;
  std::shared_ptr<NativeChainSidebar::Content> content = std::make_shared<NativeChainSidebar::Content>(document);
  std::vector<std::string> calls;
  std::vector<NativeChainSidebar::LibraryControls> libraryShown;
  NativeChainSidebar* sidebar = nullptr;

  // Without callbacks the whole set stays empty, which the sidebar takes as a sign to leave out
  // the controls that would need them.
  explicit SidebarFixture(bool withCallbacks) {
    NativeChainSidebar::Callbacks callbacks;
    if (withCallbacks) {
      callbacks.onModeChange = [this](const std::string& mode) { calls.push_back("mode " + mode); };
      callbacks.onCoordinateChange = [this](const std::string& grid) { calls.push_back("grid " + grid); };
      callbacks.onOpenInteractions = [this] { calls.push_back("controls"); };
      callbacks.onOpenSite = [this] { calls.push_back("site"); };
      callbacks.onFixProbability = [this](const std::string& id) { calls.push_back("fix " + id); };
    }
    // The last function builds the library area. It records the controls it was handed and returns
    // an empty widget, so back() of the record is the latest state the sidebar passed on.
    sidebar = new NativeChainSidebar(content, {}, callbacks, 0, nullptr, nullptr,
                                     [this](const NativeChainSidebar::LibraryControls& controls) {
                                       libraryShown.push_back(controls);
                                       return new QWidget;
                                     },
                                     &screen.window);
    screen.show();
  }
};

TEST(NativeChainSidebar, WithoutCallbacksOnlyTheProbabilitySelectorRemainsAndItStillChangesTheDocument) {
  SidebarFixture fixture(false);
  // The selectors are absent, not just hidden: the lookup by label returns null.
  EXPECT_EQ(fixture.sidebar->selector("Type:"), nullptr);
  EXPECT_EQ(fixture.sidebar->selector("Coordinates:"), nullptr);
  EXPECT_EQ(fixture.sidebar->controlsButton(), nullptr);
  EXPECT_NE(dynamic_cast<ZelvoraWorkspaceTextLine*>(fixture.sidebar->brand()), nullptr);
  ASSERT_NE(fixture.sidebar->selector("Probabilities:"), nullptr);
  EXPECT_EQ(fixture.sidebar->width(), 380);

  auto* hide = fixture.sidebar->selector("Probabilities:")->findChild<QAbstractButton*>("", Qt::FindChildrenRecursively);
  for (QAbstractButton* choice : fixture.sidebar->selector("Probabilities:")->findChildren<QAbstractButton*>())
    if (choice->accessibleName() == "Hide") hide = choice;
  ASSERT_NE(hide, nullptr);
  hide->click();
  // The document changes within the click itself, before any event is processed and without a
  // callback.
  EXPECT_EQ(fixture.document->state()->graph->probabilityDisplay, "hide");
  QCoreApplication::processEvents();
  EXPECT_EQ(fixture.sidebar->checker().cells().size(), 0u) << "the workspace hands the rows in";
}

// A choice pressed from the keyboard makes its row anew, selected; the keyboard stays on the
// choice it pressed rather than going nowhere, which sent the next Tab back to the window's top.
TEST(NativeChainSidebar, AChoicePressedFromTheKeyboardKeepsTheKeyboardAsItsRowIsMadeAnew) {
  SidebarFixture fixture(false);
  // Looks the button up afresh at each use. The row is made anew after a press, so a pointer kept
  // from before could be left dangling.
  const auto choice = [&](const QString& name) -> QAbstractButton* {
    for (QAbstractButton* button : fixture.sidebar->selector("Probabilities:")->findChildren<QAbstractButton*>())
      if (button->accessibleName() == name) return button;
    return nullptr;
  };
  ASSERT_NE(choice("Decimal"), nullptr);
  choice("Decimal")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(choice("Decimal"), Qt::Key_Space);
  // The row is replaced and focus handed on after the key press has returned, so a few turns are
  // given before looking.
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  ASSERT_EQ(fixture.document->state()->graph->probabilityDisplay, "decimal");
  ASSERT_NE(choice("Decimal"), nullptr);
  EXPECT_TRUE(ZelvoraWorkspaceOptionRow::isMarkedSelected(choice("Decimal")));
  EXPECT_EQ(QApplication::focusWidget(), choice("Decimal"));
}

TEST(NativeChainSidebar, ChoosingPolarBeginsTheCoordinateAndSaveSessionsBeforeCallingBack) {
  SidebarFixture fixture(true);
  auto choose = [&](const QString& label, const QString& title) {
    for (QAbstractButton* choice : fixture.sidebar->selector(label)->findChildren<QAbstractButton*>())
      if (choice->accessibleName() == title) choice->click();
  };
  choose("Type:", "Undirected");
  // Changing the type opens no panel, so no session may begin; this also shows that the sessions
  // found below come from choosing Polar.
  EXPECT_TRUE(fixture.screen.registry.sessions.empty());
  choose("Coordinates:", "Polar");
  EXPECT_EQ(fixture.calls, (std::vector<std::string>{"mode undirected", "grid polar"}));
  EXPECT_TRUE(fixture.screen.registry.sessions.contains("coordinates"));
  EXPECT_TRUE(fixture.screen.registry.sessions.contains("library-save"));

  static_cast<QAbstractButton*>(fixture.sidebar->controlsButton())->click();
  EXPECT_TRUE(fixture.screen.registry.sessions.contains("interactions"));
  EXPECT_EQ(fixture.calls.back(), "controls");
}

TEST(NativeChainSidebar, ALibraryChainIsDirtyOnlyWhenItsTextOrTheEditorDiffers) {
  SidebarFixture fixture(true);
  // No library entry is attached yet, so the answer is neither clean nor dirty but nothing at all.
  EXPECT_EQ(NativeChainSidebar::editingIsDirty(*fixture.document, nullptr), std::nullopt);
  zelvora::ChainLibraryEntry entry;
  entry.name = "Saved";
  entry.text = fixture.document->state()->graph->text;
  fixture.document->attachLibraryEntry(entry);
  EXPECT_EQ(NativeChainSidebar::editingIsDirty(*fixture.document, nullptr), false);
  // The optional function can declare the entry changed, and its answer counts even while the
  // texts are equal.
  EXPECT_EQ(NativeChainSidebar::editingIsDirty(*fixture.document, [](const zelvora::ChainLibraryEntry&) { return true; }), true);
  // The graph still matches the entry, so the unapplied draft in the editor is enough to make it
  // dirty.
  fixture.document->setEditorText(entry.text + "\nnode C 1 1");
  EXPECT_EQ(NativeChainSidebar::editingIsDirty(*fixture.document, nullptr), true);

  // Lets the sidebar rebuild its library area, so that the last recorded controls know of the
  // entry and the draft.
  QCoreApplication::processEvents();
  ASSERT_FALSE(fixture.libraryShown.empty());
  EXPECT_EQ(fixture.libraryShown.back().editingName, QString("Saved"));
  EXPECT_EQ(fixture.libraryShown.back().editingIsDirty, true);
  // The name is a two-way binding: setting it from the library controls writes through to the
  // document.
  fixture.libraryShown.back().name.set("Renamed");
  EXPECT_EQ(fixture.document->state()->name, "Renamed");
}

TEST(NativeChainSidebar, ALongStateNameInTheCheckerLeavesTheColumnItsWidth) {
  SidebarFixture fixture(true);
  // A valid state's cell and an invalid one's repair button, each named wider than the column.
  const std::string name(150, 'Q');
  fixture.sidebar->checker().update({{"A", name, true, "1", "1", "1"}, {"B", name, false, "0.5", "1", "2"}, row("C", true, "1", "1", "1")},
                                    "fraction", 0);
  // The scroll area sizes its column on a later turn than the checker's layout.
  QTest::qWait(50);
  QScrollArea* scroll = fixture.sidebar->scrollArea();
  // Equal widths mean the long names have not pushed the column past the visible area.
  EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
  ASSERT_EQ(fixture.sidebar->checker().cells().size(), 3u);
  for (const auto& [id, cell] : fixture.sidebar->checker().cells()) {
    // Mapped into the sidebar's coordinates, because a cell's own position is relative to its
    // parent and says nothing about the column's edges.
    const QRect inSidebar(cell->mapTo(fixture.sidebar, QPoint()), cell->size());
    EXPECT_GE(inSidebar.left(), 0) << id;
    EXPECT_LE(inSidebar.right(), WorkspaceSidebar::fixedWidth - 24) << id;
  }
  // The library controls still span the column.
  ASSERT_FALSE(fixture.libraryShown.empty());
  for (QWidget* child : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_LE(child->geometry().right(), scroll->viewport()->width()) << child->metaObject()->className();
}

// A column taller than the window brings the scroll bar, which lies in the trailing padding: the
// content keeps its width and place, where the bar used to take its width from every block, and
// it keeps them on every frame while the bar comes and goes.
TEST(NativeChainSidebar, TheScrollBarTakesNoWidthFromTheColumn) {
  SidebarFixture fixture(true);
  QScrollArea* scroll = fixture.sidebar->scrollArea();
  // The box is measured in the sidebar's coordinates, so a change in the viewport or the column
  // shows up as a shift or a new width.
  const auto editorBox = [&] {
    QWidget* box = fixture.sidebar->source().editorBox();
    return QRect(box->mapTo(fixture.sidebar, QPoint()), box->size());
  };
  // The bar comes and goes over a few layout passes: until the column has stayed put for a while.
  const auto settle = [&] {
    QRect last;
    // Ends after five looks in a row that match the one before; any movement resets the count. A
    // box at rest from the first look is done on the sixth, after about 30 milliseconds. The limit
    // of 200 turns keeps a column that never rests from hanging the test.
    for (int still = 0, turn = 0; still < 5 && turn < 200; ++turn) {
      QTest::qWait(5);
      const QRect now = editorBox();
      still = now == last ? still + 1 : 0;
      last = now;
    }
  };
  fixture.sidebar->resize(WorkspaceSidebar::fixedWidth, 900);
  settle();
  // The reference box has to be taken without a scroll bar, or the comparisons below would prove
  // nothing.
  ASSERT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the column fits the window";
  const QRect roomy = editorBox();
  // QRect's right() is the last pixel inside, so adding 1 gives the first one past the box. For a
  // width of 380 that is 355.
  EXPECT_EQ(roomy.right() + 1, WorkspaceSidebar::fixedWidth - 25);
  // At 400 the column starts to scroll, at 260 it still does, and back at 900 it stops, which
  // covers the bar both coming and going.
  for (const int height : {400, 260, 900}) {
    SCOPED_TRACE(height);
    fixture.sidebar->resize(WorkspaceSidebar::fixedWidth, height);
    // The scroll area shows or hides its bar a turn after the column's new size: the frames
    // drawn before then keep the column in place too.
    EXPECT_EQ(editorBox().left(), roomy.left()) << "at once";
    EXPECT_EQ(editorBox().width(), roomy.width()) << "at once";
    settle();
    QScrollBar* bar = scroll->verticalScrollBar();
    // Whether the bar shows is the fade's business: the column scrolls or not.
    EXPECT_EQ(bar->maximum() > 0, height < 900);
    EXPECT_EQ(editorBox().left(), roomy.left());
    EXPECT_EQ(editorBox().width(), roomy.width());
    if (bar->maximum() > 0) {
      EXPECT_GE(bar->mapTo(fixture.sidebar, QPoint()).x(), roomy.right() + 1) << "the bar covers the content";
    }
  }
}

// The column's scroll bar shows where the column stands, in either theme, and nothing else of the
// bar looks like a handle. Both window palettes make the button colour the window's background,
// from which Qt's bar fills its handle and groove: the handle was the sidebar's own white, and the
// rest of the groove, a shade darker, read as a handle at the bottom.
TEST(NativeChainSidebar, TheScrollBarsHandleStandsOutInEitherTheme) {
  SidebarFixture fixture(true);
  fixture.sidebar->resize(WorkspaceSidebar::fixedWidth, 260);
  QScrollArea& scroll = *fixture.sidebar->scrollArea();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // A palette set on the window spreads to the sidebar and its scroll bar, so one fixture serves
    // both themes.
    fixture.screen.window.setPalette(WorkspaceThemePreference::schemePalette(dark));
    QTest::qWait(30);
    // The dark pass begins where the light one left the column, so the scroll is judged against
    // this value and not against zero.
    const int before = scroll.verticalScrollBar()->value();
    // In the column's leading padding, over no control of its own.
    const ScrollBarOnScreen seen = scrollAndLook(fixture.screen.window, scroll, QPointF(8, scroll.viewport()->height() / 2.0),
                                                 ZelvoraPalette::surface().resolve(fixture.sidebar));
    ASSERT_GT(scroll.verticalScrollBar()->value(), before);
    expectHandleStandsOut(seen);
  }
}

TEST(NativeChainSidebar, TheSurfaceGoesClearWhileTheWorkspaceSwitchRuns) {
  SidebarFixture fixture(true);
  // The clock is never advanced, so the switch stays under way until finish() is called.
  WorkspaceSwitchPresentation presentation(std::make_shared<ManualFrameClock>());
  QWidget graphs;
  presentation.setHost("chain", &fixture.screen.window);
  presentation.setHost("graphs", &graphs);
  WorkspaceSwitchPresentation::setOwner(&fixture.screen.window, &presentation);
  // Reads a point near the left edge, given in logical pixels and scaled to the image: at a ratio
  // of 2, (5, 300) becomes (10, 600).
  const auto pixel = [&] {
    const QImage image = renderWidget(*fixture.sidebar);
    return image.pixelColor(int(5 * image.devicePixelRatio()), int(300 * image.devicePixelRatio()));
  };
  EXPECT_TRUE(fixture.sidebar->drawsBackground());
  EXPECT_EQ(pixel().rgb(), ZelvoraPalette::surface().resolve(fixture.sidebar).rgb());
  presentation.begin("chain", "graphs", false, [] {});
  ASSERT_TRUE(*presentation.isRunning());
  EXPECT_FALSE(fixture.sidebar->drawsBackground());
  // Alpha is checked rather than colour, since the sidebar must let what lies behind it through
  // and not paint a matching shade.
  EXPECT_EQ(pixel().alpha(), 0);
  presentation.finish();
  EXPECT_TRUE(fixture.sidebar->drawsBackground());
}

}  // namespace
}  // namespace native_chain_sidebar_tests
