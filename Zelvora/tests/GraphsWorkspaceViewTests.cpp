// The graphs workspace screen: when its stage is blocked, the workspace's keys and the window's
// Undo and Redo, and the sidebar it builds over the document.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Builders/GraphsBuilderView.hpp"
#include "ChainWorkspace/NativeChainSourceSection.hpp"
#include "Controls/WorkspaceSourceTextView.hpp"
#include "Controls/WorkspaceOptionRow.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "FakeHelpers.hpp"
#include "Graphs/GraphsDocument.hpp"
#include "Graphs/GraphsPropertiesController.hpp"
#include "GraphsPropertiesClosing.hpp"
#include "GraphsWorkspace/GraphsCanvasArea.hpp"
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"
#include "GraphsWorkspace/GraphsInspector.hpp"
#include "Canvas/CanvasPositionedInspector.hpp"
#include "GraphsWorkspace/GraphsPositionedInspector.hpp"
#include "GraphsWorkspace/GraphsSidebar.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "GraphsWorkspace/GraphsWorkspaceView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceBackdrop.hpp"
#include "Kit/ZelvoraWorkspaceCanvasFrame.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "support/EventLoop.hpp"
#include "support/GraphsDocumentFixtures.hpp"
#include "support/NativeResourcesFolder.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"

namespace graphs_workspace_view_tests {
namespace {

using zelvora::EngineJSON;
using zelvora::GraphsDocument;

// Puts a real workspace view into a window and checks how it reacts to sizes, keys, routes and
// document changes. Keys arrive in two ways: handleKeyDown is called directly and returns whether
// the workspace took the key, while QTest events go through the window and so pass focus and
// shortcuts first. Tests change the model or the document, let events run and read the view.
// Fades, slides and scrolling take time, so they are awaited with spinUntil. The last test swaps
// the fixture's engineless folder for the real graph engine.
QKeyEvent key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  return QKeyEvent(QEvent::KeyPress, code, modifiers, text);
}
// Takes a lowercase letter from a to z and counts from Key_A, so 'b' gives Key_B. The text stays
// lowercase even when Shift is among the modifiers.
QKeyEvent letter(char c, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return key(Qt::Key_A + (c - 'a'), modifiers, QString(QChar(c)));
}

// The fixture keeps a shown window of 1200 by 800 with the view filling it. The helpers folder has
// no engine program, so the properties calculation fails here. The members are built in their
// written order: the model needs the document, the helpers and the defaults before it.
struct GraphsWorkspaceViewTest : testing::Test {
  zelvora::testing::FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  std::shared_ptr<GraphsWorkspaceModel> model = GraphsWorkspaceModel::make(document, std::nullopt, false, {helpers.folder(), &defaults});
  QWidget window;
  int switches = 0;
  GraphsWorkspaceView* view = nullptr;
  QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");

  GraphsWorkspaceViewTest() {
    // The library and the coordinate switch look into the storage folder.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(helpers.folder().string()));
    WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
    window.resize(1200, 800);
    view = new GraphsWorkspaceView(model, model->documentContent(), [this] { ++switches; }, &window);
    view->setGeometry(0, 0, 1200, 800);
    // The model is told the size separately from the widget's geometry, so a test can try a size
    // limit without resizing the window.
    model->applyWindowSize(1200, 800);
    window.show();
    // Key clicks sent through the window need it to be active.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
  }
  ~GraphsWorkspaceViewTest() override {
    // The view goes first, while its model and its parent window still exist. Deleting a child
    // also takes it out of its parent, so the window does not delete it a second time.
    delete view;
    zelvora::testing::closeProperties(model->properties());
    if (previousDataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", previousDataHome);
    }
  }
  void openPanel(GraphsToolRoute route) {
    // Sets the route in the model, as a key or button would, then waits until the view has both
    // built the panel and mounted it.
    model->tool() = route;
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return view->routePanel() != nullptr && *view->modalPresence()->isMounted; }, 5000));
  }
  // An applied edit, so that there is something to undo.
  void edit() const {
    document->editText(GraphsDocument::starter + "\nnode E 3 3");
    ASSERT_TRUE(document->applyText());
  }
  // The applied graph's text, not the editor's, so an edit that has not been applied does not show
  // up here.
  std::string text() const { return document->state()->graph.text; }
  // One pass over the pending events, enough for queued updates but not for animations.
  void settle() const { QCoreApplication::processEvents(); }
};

TEST_F(GraphsWorkspaceViewTest, BelowSixHundredByFourHundredEightyTheStageIsBlockedAndEveryKeySwallowed) {
  struct Case {
    double width, height;
    bool blocked;
  };
  // Each limit is tried from both sides: 479 points of height and 599 of width block the stage,
  // while 600 by 480 is just enough.
  for (const Case& size : {Case{1000, 479, true}, Case{599, 800, true}, Case{600, 480, false}, Case{1200, 800, false}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    model->applyWindowSize(size.width, size.height);
    settle();
    EXPECT_EQ(view->isStageBlocked(), size.blocked);
    EXPECT_EQ(view->stage()->isEnabled(), !size.blocked);
    if (size.blocked) {
      // True means the key was taken. A blocked stage takes it and does nothing with it, so it
      // does not travel on to another handler.
      EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
      EXPECT_TRUE(view->handleKeyDown(letter('b')));
      EXPECT_FALSE(model->tool()->has_value()) << "a swallowed key does nothing";
      // Without a history the window's own Undo has no way to the document either.
      EXPECT_FALSE(view->canvasHistory());
    } else {
      EXPECT_TRUE(view->canvasHistory());
    }
  }
}

TEST_F(GraphsWorkspaceViewTest, WithTheSettingsMenuOpenOnlyUndoAndTheInteractionsKeyAreTaken) {
  edit();
  // Settings is a menu rather than a modal panel, so the stage stays usable while part of the
  // keyboard is held back.
  model->tool() = GraphsToolRoute::settings;
  settle();
  ASSERT_FALSE(view->isStageBlocked()) << "the settings menu is not a panel";
  for (char c : {'b', 'c', 'f', 'r'}) {
    // The letters are reported as not taken, and the menu stays open.
    EXPECT_FALSE(view->handleKeyDown(letter(c))) << c;
    EXPECT_EQ(*model->tool(), GraphsToolRoute::settings);
  }
  EXPECT_FALSE(*model->interactions().rapidOpen());
  const std::string edited = text();
  EXPECT_TRUE(view->handleKeyDown(letter('z', Qt::ControlModifier)));
  EXPECT_EQ(text(), edited) << "consumed without undoing";
  EXPECT_FALSE(view->canvasHistory()) << "the window's Undo is unavailable too";

  // The question mark replaces the open menu with the interactions panel, and its focus session
  // begins with it.
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Question, Qt::ShiftModifier, "?")));
  EXPECT_EQ(*model->tool(), GraphsToolRoute::interactions);
  EXPECT_TRUE(view->modalFocus().sessions.contains("interactions"));
}

TEST_F(GraphsWorkspaceViewTest, UndoAndRedoKeysFollowTheDocumentAndCommandYIsLeftToTheWindow) {
  const std::string before = text();
  edit();
  const std::string after = text();
  // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier, so
  // this is Command-Z and the MetaModifier below is Control.
  EXPECT_TRUE(view->handleKeyDown(letter('z', Qt::ControlModifier)));
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(view->handleKeyDown(letter('z', Qt::ControlModifier | Qt::ShiftModifier)));
  EXPECT_EQ(text(), after);
  document->undo();
  // Refused here, so that the window's Redo shortcut can have the key, as the end of the test
  // shows.
  EXPECT_FALSE(view->handleKeyDown(letter('y', Qt::ControlModifier))) << "Command-Y is not the workspace's";
  EXPECT_EQ(text(), before);
  EXPECT_TRUE(view->handleKeyDown(letter('y', Qt::MetaModifier)));
  EXPECT_EQ(text(), after) << "Control-Y redoes";
  // One more modifier makes it a different key, which the workspace leaves alone.
  EXPECT_FALSE(view->handleKeyDown(letter('z', Qt::ControlModifier | Qt::AltModifier)));

  // Through the window: with no route, its Redo shortcut reaches the document through the history.
  document->undo();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Sent as a window event, since a direct handleKeyDown call would bypass the shortcut being
  // tested.
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(text(), after);
}

TEST_F(GraphsWorkspaceViewTest, WhileAPanelIsOpenUndoIsNeitherTakenNorAvailable) {
  edit();
  const std::string edited = text();
  model->tool() = GraphsToolRoute::interactions;
  settle();
  EXPECT_TRUE(view->isStageBlocked());
  // Unlike the settings menu, which takes the key without undoing, a panel leaves it untaken. The
  // document stays unchanged in both cases.
  EXPECT_FALSE(view->handleKeyDown(letter('z', Qt::ControlModifier)));
  EXPECT_FALSE(view->canvasHistory());
  EXPECT_EQ(text(), edited);
  // Even the apply key, which is allowed during text editing otherwise, is held back by an open
  // panel.
  EXPECT_FALSE(view->allowsEditingCommand(key(Qt::Key_Return, Qt::ControlModifier)));
  // Escape closes the panel.
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_FALSE(model->tool()->has_value());
}

TEST_F(GraphsWorkspaceViewTest, EscapeClosesTheMenuThenTheThemePickerThenTheSelection) {
  model->tool() = GraphsToolRoute::colors;
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_FALSE(model->tool()->has_value());

  // Each part is opened by itself, and a single Escape has to close it.
  view->canvasArea()->toolbar()->setThemePickerVisible(true);
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_FALSE(view->themePickerVisible());

  const std::string node = document->graphValue()->nodes.front().id;
  model->interactions().selectNode(node, false);
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_FALSE(model->interactions().selection()->has_value());
  // Reported as not taken, so the key remains available to others once the workspace has nothing
  // open or selected.
  EXPECT_FALSE(view->handleKeyDown(key(Qt::Key_Escape))) << "nothing left to close";

  // The library handles its own Escape.
  model->library()->isLibraryVisible() = true;
  // The key is passed over and the library stays visible, because closing it is not the
  // workspace's job.
  EXPECT_FALSE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_TRUE(*model->library()->isLibraryVisible());
}

TEST_F(GraphsWorkspaceViewTest, PlainKeysOpenRoutesAfterTheirSessionsAndDeleteRemovesTheSelectedNode) {
  EXPECT_TRUE(view->handleKeyDown(letter('r')));
  EXPECT_TRUE(*model->interactions().rapidOpen());
  // The same letter turns rapid mode on and off again.
  EXPECT_TRUE(view->handleKeyDown(letter('r')));
  EXPECT_FALSE(*model->interactions().rapidOpen());

  const std::size_t nodes = document->graphValue()->nodes.size();
  model->interactions().selectNode(document->graphValue()->nodes.front().id, false);
  // Backspace works on the selection made just above, and the node count drops by exactly one.
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Backspace)));
  EXPECT_EQ(document->graphValue()->nodes.size(), nodes - 1);

  for (const auto& [c, route] : {std::pair{'b', GraphsToolRoute::builder}, std::pair{'c', GraphsToolRoute::calculate}}) {
    // Cleared before each letter, so that b and c are both tried with no route open.
    model->tool() = std::nullopt;
    EXPECT_TRUE(view->handleKeyDown(letter(c)));
    EXPECT_EQ(*model->tool(), route);
  }
  EXPECT_FALSE(view->handleKeyDown(letter('b', Qt::ShiftModifier)));
}

TEST_F(GraphsWorkspaceViewTest, TheWindowsKeysReachTheWorkspaceButTheEditorKeepsItsLetters) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // With the focus in the editor, the workspace must let plain letters through as typing.
  view->sidebar()->sourceSection().editor()->setFocus();
  QTest::keyClick(&window, Qt::Key_B);
  EXPECT_FALSE(model->tool()->has_value()) << "a letter typed into the editor is the editor's";
  // The same key is sent again with the focus gone, so the focus alone decides between typing and
  // opening the builder.
  view->sidebar()->sourceSection().editor()->clearFocus();
  QTest::keyClick(&window, Qt::Key_B);
  EXPECT_EQ(*model->tool(), GraphsToolRoute::builder);
}

TEST_F(GraphsWorkspaceViewTest, CtrlReturnInTheEditorAppliesAsTheApplyButtonDoesAndClearsCopysMessage) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  NativeChainSourceSection& source = view->sidebar()->sourceSection();
  // Puts Copy's own message on the line first, so that the test can tell whether applying clears
  // it.
  source.copy();
  settle();
  ASSERT_EQ(source.statusLine()->text().toStdString(), "Copied.");
  source.editor()->setFocus();
  document->editText(GraphsDocument::starter + "\nnode E 3 3");
  // Sent to the native window instead of a widget, so Qt routes it by focus and shortcuts as it
  // does a typed key.
  QTest::keyClick(window.windowHandle(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(document->hasUnappliedText());
  settle();
  EXPECT_EQ(source.statusLine()->text().toStdString(), "Applied");
  // An undo clears the document's message; Copy's must not come back from before the apply.
  document->undo();
  settle();
  // With the document's message gone the line would fall back to Copy's text if that were still
  // held, which is what the next two checks rule out.
  ASSERT_TRUE(document->message()->empty());
  EXPECT_EQ(source.copyMessage().toStdString(), "");
  EXPECT_TRUE(source.statusLine()->isHidden()) << "the line shows \"" << source.statusLine()->text().toStdString() << "\"";
}

TEST_F(GraphsWorkspaceViewTest, EachRouteShowsItsPanelAndOnlyTheCalculateCatalogueSkipsTheFade) {
  for (const GraphsToolRoute route : {GraphsToolRoute::interactions, GraphsToolRoute::clear, GraphsToolRoute::export_, GraphsToolRoute::calculate, GraphsToolRoute::builder}) {
    SCOPED_TRACE(std::string(route.rawValue()));
    openPanel(route);
    // Panels sit centred on the screen; the builder and the catalogue cover it.
    const QRect panel(view->routePanel()->mapTo(view, QPoint()), view->routePanel()->size());
    EXPECT_EQ(panel.center(), view->rect().center());
    const bool covers = route == GraphsToolRoute::builder || route == GraphsToolRoute::calculate;
    if (covers) {
      EXPECT_EQ(panel.size(), view->size());
    }
    EXPECT_TRUE(view->modalFocus().mounted.contains(QString::fromUtf8(route.rawValue().data())));
    // The calculate catalogue is the one route here whose panel does not follow the fade.
    EXPECT_EQ(view->routePanelFollowsFade(), route != GraphsToolRoute::calculate);
    EXPECT_FALSE(view->stage()->isEnabled());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(view->stage())->state().invisible) << "the covered stage is hidden from accessibility";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view->stage())->childCount(), 0);
    // Waited for, since the blur need not be there yet when the panel is mounted.
    EXPECT_TRUE(zelvora::testing::spinUntil([&] { return ZelvoraWorkspaceBackdrop::of(*view->stage()) != nullptr; }, 3000))
        << "the stage blurs behind the panel";
    // A panel that covers the whole view leaves no scrim to click, so its route is cleared in the
    // model instead.
    if (covers) {
      model->tool() = std::nullopt;
    } else {
      // The scrim covers the whole screen around the panel; a click on it closes the route.
      QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
      EXPECT_FALSE(model->tool()->has_value());
    }
    // The leaving panel has to be gone before the next round, or openPanel could find it still
    // mounted and take it for the new one.
    ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !*view->modalPresence()->isMounted; }, 5000));
    settle();
    // Everything the panel changed about the stage is undone: the blur, the mounted entry, the
    // disabled state and the hiding from accessibility.
    EXPECT_EQ(ZelvoraWorkspaceBackdrop::of(*view->stage()), nullptr);
    EXPECT_TRUE(view->modalFocus().mounted.empty());
    EXPECT_TRUE(view->stage()->isEnabled());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->stage())->state().invisible);
  }
}

TEST_F(GraphsWorkspaceViewTest, EscapeWhileAPanelFadesOutIsTakenAndChangesNothing) {
  openPanel(GraphsToolRoute::interactions);
  model->tool() = std::nullopt;
  // Catches the time after the route was cleared and before the panel is unmounted.
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return view->modalPresence()->isExiting(); }, 5000));
  // Gives Escape something it would close at any other time, so a surviving selection shows that
  // the key was taken without effect.
  model->interactions().selectNode(document->graphValue()->nodes.front().id, false);
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Escape)));
  EXPECT_TRUE(model->interactions().selection()->has_value()) << "the selection stays";
}

TEST_F(GraphsWorkspaceViewTest, TheScrimIgnoresClicksWhileTheBuilderTurnsItsPage) {
  openPanel(GraphsToolRoute::builder);
  auto* builder = dynamic_cast<GraphsBuilderView*>(view->routePanel());
  ASSERT_NE(builder, nullptr);
  // The catalogue's rows are laid out first: the page turn starts from the chosen row.
  zelvora::testing::spinUntil([] { return false; }, 300);
  builder->select(GraphsBuilderKind::allCases().front());
  ASSERT_TRUE(view->isBuilderTransitioning());
  // Closing is ignored during the page turn. The same call made after the turn, below, does close
  // the route.
  view->closeRoute();
  EXPECT_EQ(*model->tool(), GraphsToolRoute::builder);
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !view->isBuilderTransitioning(); }, 5000));
  view->closeRoute();
  EXPECT_FALSE(model->tool()->has_value());
}

TEST_F(GraphsWorkspaceViewTest, TheInspectorFollowsTheSelectionButNotWhileAnEdgeIsDrawn) {
  const std::string node = document->graphValue()->nodes.front().id;
  model->interactions().selectNode(node, false);
  settle();
  ASSERT_NE(view->inspector(), nullptr);
  // The card is on screen, placed against the canvas the screen's host made.
  QWidget& card = view->inspector()->inspector();
  // The card appears some time after the inspector exists, so its visibility is waited for before
  // its place is measured.
  EXPECT_TRUE(zelvora::testing::spinUntil([&] { return view->inspector()->positioned().isMenuVisible(); }, 3000))
      << "the inspector card never appeared";
  // Mapped to the canvas frame's coordinates; the whole card has to lie inside the canvas, not
  // just its corner.
  EXPECT_TRUE(view->canvasFrame()->rect().contains(QRect(card.mapTo(view->canvasFrame(), QPoint()), card.size())));
  // The node is still selected, so the inspector goes away because of the pending edge alone.
  model->interactions().pendingEdgeFromID() = node;
  settle();
  EXPECT_EQ(view->inspector(), nullptr);
}

TEST_F(GraphsWorkspaceViewTest, OnlyApplyTextPassesWhileTextIsEdited) {
  struct Case {
    int code;
    Qt::KeyboardModifiers modifiers;
    bool allowed;
  };
  // Return and the keypad's Enter both count, with either ControlModifier or MetaModifier. Adding
  // Alt or leaving the modifier out refuses them, and Ctrl+Z is refused too, so that it stays with
  // the text being edited.
  for (const Case& c : {Case{Qt::Key_Return, Qt::ControlModifier, true}, Case{Qt::Key_Enter, Qt::MetaModifier, true},
                        Case{Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, false}, Case{Qt::Key_Return, Qt::NoModifier, false},
                        Case{Qt::Key_B, Qt::NoModifier, false}, Case{Qt::Key_Z, Qt::ControlModifier, false}})
    EXPECT_EQ(view->allowsEditingCommand(key(c.code, c.modifiers)), c.allowed) << c.code;

  document->editText(GraphsDocument::starter + "\nnode E 3 3");
  // The key that passes the filter also does the work: the edit is applied and the document says
  // so.
  EXPECT_TRUE(view->handleKeyDown(key(Qt::Key_Return, Qt::ControlModifier)));
  EXPECT_FALSE(document->hasUnappliedText());
  EXPECT_EQ(*document->message(), "Applied");
}

TEST_F(GraphsWorkspaceViewTest, AnInactiveWorkspaceTakesNoKeysAndHasNoHistoryBridge) {
  ASSERT_NE(view->historyBridge(), nullptr);
  // Set on the window, not on the view, so the view has to pick up the state of the widget above
  // it.
  WorkspaceSwitchPresentation::setIsActive(&window, false);
  settle();
  EXPECT_FALSE(view->handleKeyDown(letter('b')));
  // The bridge links the window's Undo and Redo to this document. It is gone while the workspace
  // is inactive and back after the switch below.
  EXPECT_EQ(view->historyBridge(), nullptr);
  WorkspaceSwitchPresentation::setIsActive(&window, true);
  settle();
  EXPECT_NE(view->historyBridge(), nullptr);
}

TEST_F(GraphsWorkspaceViewTest, TheCanvasExpandsBelowEightHundredPointsAndTheSidebarSlidesAway) {
  ASSERT_NE(view->sidebar(), nullptr);
  // The sidebar takes 380 points and the canvas begins right where it ends.
  EXPECT_EQ(view->sidebarSlot()->width(), 380);
  EXPECT_EQ(view->canvasFrame()->geometry().left(), 380);
  // One point below the limit of 800. The model decides about expanding and the view lays itself
  // out, so both are given the new size.
  model->applyWindowSize(799, 800);
  view->resize(799, 800);
  settle();
  // The sidebar slides, so the canvas reaches the left edge after a while rather than at once.
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return view->canvasFrame()->geometry().left() == 0; }, 3000));
  EXPECT_EQ(view->canvasFrame()->width(), 799);
  EXPECT_EQ(view->stage()->height(), 800) << "no bottom padding while expanded";
}

TEST_F(GraphsWorkspaceViewTest, TheCoordinateOptionBeginsBothSessionsUnderItsOpener) {
  // One call has to begin both sessions, the coordinate switch's and the library save's.
  view->switchCoordinateMode("polar");
  EXPECT_TRUE(view->modalFocus().sessions.contains("coordinates"));
  EXPECT_TRUE(view->modalFocus().sessions.contains("library-save"));
}

// The sidebar.

QAbstractButton* option(GraphsSidebar& sidebar, const QString& label, const QString& title) {
  // Finds a choice by its accessible name inside the selector with the given label. The selector
  // must exist; the result is null when no choice has that title.
  for (QAbstractButton* choice : sidebar.selector(label)->findChildren<QAbstractButton*>())
    if (choice->accessibleName() == title) return choice;
  return nullptr;
}

TEST_F(GraphsWorkspaceViewTest, TheSidebarsOptionsChangeTheDocumentAndAnUnreadableTextKeepsTheType) {
  GraphsSidebar& sidebar = *view->sidebar();
  for (const char* label : {"Edges:", "Edge labels:", "Type:", "Coordinates:"}) EXPECT_NE(sidebar.selector(label), nullptr) << label;
  option(sidebar, "Edges:", "Weighted")->click();
  EXPECT_TRUE(document->state()->weighted);
  // Lets the sidebar take in the change before the next option is looked up and clicked.
  settle();
  option(sidebar, "Type:", "Directed")->click();
  EXPECT_EQ(document->state()->graph.mode, "directed");
  settle();

  document->editText("not a graph");
  // The text in the editor cannot be parsed, so the click must not change the type: it stays
  // "directed" from the step before, and the error is shown.
  option(sidebar, "Type:", "Undirected")->click();
  EXPECT_EQ(document->state()->graph.mode, "directed");
  EXPECT_TRUE(*document->hasError());
  settle();
  EXPECT_FALSE(sidebar.sourceSection().statusLine()->isHidden());
  // The accent colour is resolved for the line itself, so the comparison uses the colour that
  // applies to this widget.
  EXPECT_EQ(sidebar.sourceSection().statusLine()->palette().color(QPalette::WindowText),
            ZelvoraPalette::accent().resolve(sidebar.sourceSection().statusLine()));
}

TEST_F(GraphsWorkspaceViewTest, AFailedPropertiesCalculationShowsItsStatusInTheAccentColour) {
  // No graph engine in the helpers folder: the calculation fails.
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return *model->properties().statusIsError(); }, 10000));
  settle();
  const ZelvoraWorkspaceTextLine* status = view->sidebar()->propertiesStatus();
  EXPECT_FALSE(status->isHidden());
  EXPECT_EQ(status->text(), QString::fromStdString(*model->properties().status()));
  EXPECT_EQ(status->textColor(), ZelvoraPalette::accent().resolve(status));
}

TEST_F(GraphsWorkspaceViewTest, TheSidebarsSourceCopiesTheAppliedGraphAndLinksItsDocumentation) {
  NativeChainSourceSection& source = view->sidebar()->sourceSection();
  ASSERT_NE(source.helpButton(), nullptr);
  EXPECT_EQ(source.helpButton()->accessibleName(), "Graphs DSL documentation");
  document->editText(GraphsDocument::starter + "\nnode E 3 3");
  // Called directly, so that the buttons reflect the edit without waiting for events.
  source.refresh();
  EXPECT_TRUE(source.applyButton()->isEnabled());
  // Copy works from the applied graph: it resets the editor to that text, which leaves nothing to
  // apply and disables the button.
  source.copy();
  EXPECT_EQ(document->state()->editorText, document->state()->graph.text) << "Copy drops the unapplied edit";
  EXPECT_FALSE(source.applyButton()->isEnabled());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), document->state()->graph.text);
}

TEST_F(GraphsWorkspaceViewTest, TheSourcesMessageLineIsScrolledIntoViewWhenItShowsBelowTheSidebarsEnd) {
  // A sidebar shorter than its column, as the default window's is once the properties are in.
  view->setGeometry(0, 0, 1200, 600);
  settle();
  QScrollArea* scroll = view->sidebar()->scrollArea();
  // The scenario needs a column taller than its viewport, or there would be nothing to scroll.
  ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height());
  NativeChainSourceSection& source = view->sidebar()->sourceSection();
  // Measured in the viewport's coordinates, which move with the scrolling, and true once the whole
  // line is visible.
  const auto inView = [&] {
    const QRect line(source.statusLine()->mapTo(scroll->viewport(), QPoint()), source.statusLine()->size());
    return scroll->viewport()->rect().contains(line);
  };
  // The line has to start out of view, or the scrolling expected next would prove nothing.
  ASSERT_FALSE(inView());
  source.copy();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return inView(); }, 2000))
      << "the line is " << source.statusLine()->mapTo(scroll->viewport(), QPoint()).y() << " points down a viewport "
      << scroll->viewport()->height() << " high";

  // Rows that come in above it later push it down; it is kept in view.
  auto* rows = new QWidget;
  rows->setFixedHeight(120);
  // Adding the widget to the layout hands it to the layout's parent, so the sidebar deletes it.
  // The cast relies on this body using a box layout.
  static_cast<QBoxLayout*>(view->sidebar()->propertiesBody()->layout())->addWidget(rows);
  EXPECT_TRUE(zelvora::testing::spinUntil([&] { return rows->isVisible() && inView(); }, 2000)) << "the line went out of view";

  // Scrolled away by the user, it stays where they put it until its text changes.
  scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  settle();
  EXPECT_FALSE(inView());
  // Growing from 120 to 140 moves the line again while its text stays the same, so the user's
  // scroll position has to win.
  rows->setFixedHeight(140);
  settle();
  EXPECT_FALSE(inView());
  document->editText(GraphsDocument::starter + "\nnode E 3 3");
  // The line's text changes to "Applied" through the section's own action, which brings it into
  // view again.
  source.apply();
  EXPECT_TRUE(zelvora::testing::spinUntil([&] { return inView(); }, 2000)) << "\"Applied\" was left out of view";

  // A builder's graph applied with its live parameter: its "Applied" answers no action of the
  // section's, and the sidebar stays where the user had it as the live slider comes in above
  // (it scrolled by itself, then jumped back as the undo took the slider away).
  document->editText("undirected\nnode");
  EXPECT_FALSE(document->applyText());
  settle();
  scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  settle();
  ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
  // The callback returns a constant, so the build does not vary between runs.
  document->applyBuilder(document->prepareBuilder("erdos-renyi", EngineJSON::decode(R"({"n":6,"p":"1/2","live":true})"),
                                                  [] { return 0.5; }));
  ASSERT_EQ(*document->message(), "Applied");
  settle();
  // Waits for something that must not happen: half a second without any scrolling lets the check
  // pass.
  EXPECT_FALSE(zelvora::testing::spinUntil([&] { return scroll->verticalScrollBar()->value() != 0; }, 500))
      << "the sidebar scrolled by itself to " << scroll->verticalScrollBar()->value();
}

TEST_F(GraphsWorkspaceViewTest, TheControlsButtonOpensTheInteractionsAfterItsSession) {
  auto* controls = static_cast<QAbstractButton*>(view->sidebar()->controlsButton());
  ASSERT_NE(controls, nullptr);
  // The empty modal layers over the stage let the pointer through to it.
  const QWidget* hit = view->childAt(controls->mapTo(view, controls->rect().center()));
  EXPECT_TRUE(hit == controls || controls->isAncestorOf(hit));
  QTest::mouseClick(controls, Qt::LeftButton, {}, controls->rect().center());
  EXPECT_EQ(*model->tool(), GraphsToolRoute::interactions);
  EXPECT_TRUE(view->modalFocus().sessions.contains("interactions"));
}

}  // namespace

// Uses no fixture, because the model has to find the real engine instead of an empty helpers
// folder. The rows it computes fill the sidebar, whose layout is then measured.
TEST(GraphsWorkspaceViewWithVannic, ThePropertiesTheGraphEngineComputedFillTheSidebar) {
  const char* bin = std::getenv("ZELVORA_BIN");
  if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
  if (!std::filesystem::exists(zelvora::helperExecutableURL(bin, "Vannic"))) GTEST_SKIP() << "Vannic is not built";
  WorkspaceAssetIcon::setNativeResourcesFolder(testNativeResourcesFolder());
  zelvora::testing::FakeHelpers helpers;
  QSettings defaults{QString::fromStdString(helpers.path("defaults.ini").string()), QSettings::IniFormat};
  auto document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  // The build's program folder takes the place of the fake helpers, which serve here just for the
  // settings file.
  auto model = GraphsWorkspaceModel::make(document, std::nullopt, false, {bin, &defaults});
  QWidget window;
  window.resize(1200, 800);
  auto* view = new GraphsWorkspaceView(model, model->documentContent(), [] {}, &window);
  view->setGeometry(0, 0, 1200, 800);
  model->applyWindowSize(1200, 800);
  window.show();
  ASSERT_TRUE(zelvora::testing::spinUntil([&] { return !model->properties().rows()->empty(); }));
  QCoreApplication::processEvents();
  const QWidget* body = view->sidebar()->propertiesBody();
  // The layout holds one item for each row.
  EXPECT_EQ(body->layout()->count(), int(model->properties().rows()->size()));
  EXPECT_TRUE(view->sidebar()->propertiesStatus()->isHidden() || !*model->properties().statusIsError());
  // With the rows the column is as tall as its blocks need, scrolling when that is more than the
  // window has, and never squeezes them.
  zelvora::testing::spinUntil([] { return false; }, 300);
  NativeChainSourceSection& source = view->sidebar()->sourceSection();
  const QWidget* column = view->sidebar()->scrollArea()->widget();
  // Not shorter than its own size hint, so the blocks are scrolled rather than pressed together.
  EXPECT_GE(column->height(), column->sizeHint().height());
  // QRect's bottom is the last row inside the rectangle, hence the extra 1: an editor box from 0
  // with a height of 100 ends at 99, and buttons at 112 leave a gap of 112 - 99 - 1 = 12.
  EXPECT_GE(source.copyButton()->geometry().top() - source.editorBox()->geometry().bottom() - 1, 12) << "the buttons stay below the editor";
  // Optional: when the variable holds a path, a picture of the window is saved there after another
  // second and a half of events.
  if (const char* shot = std::getenv("GRAPHS_SCREEN_SHOT")) {
    zelvora::testing::spinUntil([] { return false; }, 1500);
    window.grab().save(shot);
  }
  // The view is deleted before the controller is closed and before the window goes out of scope,
  // in the same order as in the fixture.
  delete view;
  zelvora::testing::closeProperties(model->properties());
}

}  // namespace graphs_workspace_view_tests
