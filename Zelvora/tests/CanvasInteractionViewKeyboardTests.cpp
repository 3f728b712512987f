// The interactive canvas's keyboard and accessibility: Tab through the nodes and on to the next
// widget, activation, Delete and Escape offered to the host, Undo and Redo, and the nodes as
// accessible buttons.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Kit/ZelvoraFocusRing.hpp"
#include "support/CanvasInteractionFixture.hpp"

namespace canvas_interaction_view_keyboard_tests {
namespace {

using Strings = std::vector<std::string>;
const QPointF a(110, 240);

// Keys but modifiers that reach the window after the canvas passed them on.
struct KeyWitness : QObject {
  std::vector<int> keys;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Meta && key != Qt::Key_Alt) keys.push_back(key);
    return false;
  }
};

struct CanvasKeyboard : CanvasInteractionFixture {
  QLineEdit* next = new QLineEdit(&window);
  KeyWitness witness;
  std::vector<CanvasInputCommand> offered;
  bool hostHandles = false;

  CanvasKeyboard() {
    next->setGeometry(0, 0, 50, 20);
    next->show();
    window.installEventFilter(&witness);
    update.callbacks.onCanvasCommand = [this](CanvasInputCommand command) {
      offered.push_back(command);
      return hostHandles;
    };
    apply();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus(Qt::OtherFocusReason);
  }
  void key(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers); }
  QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(view); }
};

TEST_F(CanvasKeyboard, TabWalksTheNodesAndLeavesAfterTheLast) {
  ASSERT_TRUE(view->hasFocus());
  EXPECT_FALSE(view->focusedNodeID());  // focused directly: no node yet
  EXPECT_EQ(view->accessibleNodeIDs(), (Strings{"a", "b", "c"}));
  for (const std::string expected : {"a", "b", "c"}) {
    key(Qt::Key_Tab);
    EXPECT_EQ(view->focusedNodeID(), expected);
  }
  key(Qt::Key_Tab);
  EXPECT_FALSE(view->focusedNodeID());
  EXPECT_TRUE(next->hasFocus());

  // Back from the next widget lands on the last node; Tab coming round lands on the first.
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(view->focusedNodeID(), "c");
  next->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(view->focusedNodeID());  // resigning clears the node focus
  key(Qt::Key_Tab);
  EXPECT_EQ(view->focusedNodeID(), "a");

  // Shift-Tab with no node focused takes the last; before the first it leaves backwards.
  view->setFocusedNode(std::nullopt);
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(view->focusedNodeID(), "c");
  view->setFocusedNode("a");
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_TRUE(witness.keys.empty());
}

// The focused state shows the window's focus ring around it, as a focused control does, and the
// ring goes with the focus from state to state and away with it; the canvas itself gets none.
TEST_F(CanvasKeyboard, TheFocusRingGoesRoundTheFocusedState) {
  ZelvoraFocusRing* ring = ZelvoraFocusRing::install(*qApp);
  const auto ringCentre = [&]() -> std::optional<QPoint> {
    QCoreApplication::processEvents();
    QWidget* shown = ZelvoraFocusRing::shownRing();
    if (shown == nullptr) return std::nullopt;
    return shown->mapTo(&window, shown->rect().center());
  };
  EXPECT_FALSE(ringCentre()) << "a ring round the canvas with no state focused";
  key(Qt::Key_Tab);
  ASSERT_EQ(view->focusedNodeID(), "a");
  std::optional<QPoint> centre = ringCentre();
  ASSERT_TRUE(centre) << "no ring round the focused state";
  const QPoint stateA = view->mapTo(&window, a.toPoint());
  EXPECT_NEAR(centre->x(), stateA.x(), 2);
  EXPECT_NEAR(centre->y(), stateA.y(), 2);
  EXPECT_LT(ZelvoraFocusRing::shownRing()->width(), view->width() / 2) << "the ring goes round the whole canvas";
  key(Qt::Key_Tab);
  centre = ringCentre();
  ASSERT_TRUE(centre);
  EXPECT_GT(std::abs(centre->x() - stateA.x()) + std::abs(centre->y() - stateA.y()), 10) << "the ring stayed on A";
  next->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(ringCentre() && ZelvoraFocusRing::shownRing()->geometry().intersects(view->geometry()))
      << "the ring stayed on the canvas after it lost the focus";
  delete ring;
}

TEST_F(CanvasKeyboard, WithoutNodeButtonsTheCanvasHasNoAccessibleNodesAndIsNotATabStop) {
  EXPECT_TRUE(view->canBecomeKeyView());
  EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
  update.interaction.exposesNodeButtons = false;
  apply();
  EXPECT_TRUE(view->accessibleNodeIDs().empty());
  EXPECT_EQ(accessible()->childCount(), 0);
  EXPECT_FALSE(view->canBecomeKeyView());
  EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
  next->setFocus(Qt::OtherFocusReason);
  key(Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
}

TEST_F(CanvasKeyboard, ReturnEnterAndSpaceActivateTheFocusedNode) {
  struct Case {
    int key;
    bool keyboardActivate;
    std::optional<std::string> pendingEdgeFromID;
    Strings events;
  };
  const std::vector<Case> cases = {
      {Qt::Key_Return, true, std::nullopt, {"keyboard b"}},
      {Qt::Key_Enter, false, std::nullopt, {"node b"}},
      {Qt::Key_Space, true, "a", {"keyboard b"}},
      {Qt::Key_Return, false, "a", {}},  // a pending edge needs its own activation
  };
  for (const Case& press : cases) {
    update.callbacks.onNodeKeyboardActivate = nullptr;
    if (press.keyboardActivate) update.callbacks.onNodeKeyboardActivate = [this](const std::string& id) { events.push_back("keyboard " + id); };
    update.interaction.pendingEdgeFromID = press.pendingEdgeFromID;
    apply();
    view->setFocusedNode("b");
    events.clear();
    key(press.key);
    EXPECT_EQ(events, press.events) << press.key;
    EXPECT_TRUE(witness.keys.empty());
  }

  // While a node moves Return does nothing and goes nowhere.
  view->setFocusedNode("b");
  press(a);
  drag(a + QPointF(60, 0));
  events.clear();
  key(Qt::Key_Return);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(witness.keys.empty());
  EXPECT_FALSE(view->activateNode("b"));
}

TEST_F(CanvasKeyboard, DeleteAndEscapeAreOfferedToTheHostFirst) {
  key(Qt::Key_Backspace);
  key(Qt::Key_Delete);
  EXPECT_EQ(witness.keys, (std::vector<int>{Qt::Key_Backspace, Qt::Key_Delete}));  // the host declined
  EXPECT_EQ(offered, (std::vector{CanvasInputCommand::deleteSelectedNode, CanvasInputCommand::deleteSelectedNode}));

  hostHandles = true;
  witness.keys.clear();
  offered.clear();
  key(Qt::Key_Delete);
  key(Qt::Key_Delete, Qt::ShiftModifier);  // passed on without being offered
  key(Qt::Key_Escape);
  EXPECT_EQ(offered, (std::vector{CanvasInputCommand::deleteSelectedNode, CanvasInputCommand::escape}));
  EXPECT_EQ(witness.keys, std::vector<int>{Qt::Key_Delete});

  // Escape the host declines: passed on, or a background click with an inspector open.
  hostHandles = false;
  witness.keys.clear();
  key(Qt::Key_Escape);
  EXPECT_EQ(witness.keys, std::vector<int>{Qt::Key_Escape});
  update.interaction.hasInspectorSelection = true;
  apply();
  events.clear();
  key(Qt::Key_Escape);
  EXPECT_EQ(events, Strings{"background"});

  // Escape during a move drops the preview, then reports the node.
  update.callbacks.onNodeDragSelection = [this](const std::string& id) { source->calls.push_back("dragged " + id); };
  apply();
  press(a);
  drag(a + QPointF(60, 0));
  clock->frame();
  forget();
  key(Qt::Key_Escape);
  EXPECT_EQ(source->calls, (Strings{"clear", "dragged a"}));
  EXPECT_FALSE(view->session());
}

TEST_F(CanvasKeyboard, UndoAndRedoFollowTheHostsHistoryElseTheDocument) {
  source->canUndo = true;
  EXPECT_TRUE(view->validateUserInterfaceItem(CanvasInteractionView::MenuCommand::undo));
  EXPECT_FALSE(view->validateUserInterfaceItem(CanvasInteractionView::MenuCommand::redo));
  view->undo();
  view->redo();
  EXPECT_EQ(source->calls.back(), "redo");

  Strings history;
  update.history = CanvasHistory{false, true, [&] { history.push_back("undo"); }, [&] { history.push_back("redo"); }};
  apply();
  EXPECT_FALSE(view->validateUserInterfaceItem(CanvasInteractionView::MenuCommand::undo));
  EXPECT_TRUE(view->validateUserInterfaceItem(CanvasInteractionView::MenuCommand::redo));
  forget();
  view->undo();
  view->redo();
  EXPECT_EQ(history, (Strings{"undo", "redo"}));
  EXPECT_TRUE(source->calls.empty());

  update.interactionsEnabled = false;
  apply();
  EXPECT_FALSE(view->validateUserInterfaceItem(CanvasInteractionView::MenuCommand::other));
  view->undo();
  EXPECT_EQ(history.size(), 2u);
}

TEST_F(CanvasKeyboard, SwitchingInputOffEndsTheGestureAndTheFocus) {
  view->setFocusedNode("a");
  press(a);
  drag(a + QPointF(60, 0));
  forget();
  update.interactionsEnabled = false;
  apply();
  EXPECT_EQ(source->calls, Strings{"clear"});
  EXPECT_FALSE(view->session());
  EXPECT_FALSE(view->focusedNodeID());
  EXPECT_FALSE(view->hasFocus());
  EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(witness.keys.empty());
}

TEST_F(CanvasKeyboard, NodesAreAccessibleButtonsReusedAcrossRefreshes) {
  QAccessibleInterface* canvas = accessible();
  EXPECT_EQ(canvas->role(), QAccessible::Graphic);
  ASSERT_EQ(canvas->childCount(), 3);
  QAccessibleInterface* first = canvas->child(0);
  EXPECT_EQ(first->role(), QAccessible::Button);
  EXPECT_EQ(first->text(QAccessible::Name), "Edit node A");
  EXPECT_EQ(canvas->child(2)->text(QAccessible::Name), "Edit node C");
  EXPECT_EQ(first->parent(), canvas);
  EXPECT_EQ(canvas->indexOfChild(canvas->child(1)), 1);
  // A square of half side 60 × (0.33 + 0.055 / 2) around a's centre.
  const QRect frame = first->rect();
  const QPoint center = view->mapToGlobal(QPoint(110, 240));
  EXPECT_NEAR(frame.center().x(), center.x(), 1);
  EXPECT_NEAR(frame.center().y(), center.y(), 1);
  EXPECT_NEAR(frame.width(), 2 * 60 * (0.33 + 0.0275), 1);

  source->graph.nodes[0].name = "Start";
  source->graph.nodes.pop_back();
  view->refreshCanvas();
  ASSERT_EQ(canvas->childCount(), 2);
  EXPECT_EQ(canvas->child(0), first);
  EXPECT_EQ(first->text(QAccessible::Name), "Edit node Start");
  // A rename alone, with the same nodes in the same order, reaches the reused element.
  source->graph.nodes[1].name = "Middle";
  view->refreshCanvas();
  ASSERT_EQ(canvas->childCount(), 2);
  EXPECT_EQ(canvas->child(0), first);
  EXPECT_EQ(first->text(QAccessible::Name), "Edit node Start");
  EXPECT_EQ(canvas->child(1)->text(QAccessible::Name), "Edit node Middle");

  // Focus and press through accessibility.
  update.callbacks.onNodeKeyboardActivate = [this](const std::string& id) { events.push_back("keyboard " + id); };
  apply();
  next->setFocus(Qt::OtherFocusReason);
  first->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  EXPECT_TRUE(view->hasFocus());
  EXPECT_EQ(view->focusedNodeID(), "a");
  EXPECT_TRUE(first->state().focused);
  EXPECT_EQ(canvas->focusChild(), first);
  first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(events, Strings{"keyboard a"});

  update.interactionsEnabled = false;
  apply();
  EXPECT_TRUE(first->state().disabled);
}

}  // namespace
}  // namespace canvas_interaction_view_keyboard_tests
