/*
 * Drives the canvas callbacks, the presentation wiring and the assembled canvas area against a
 * real model, then reads back what the model or the widgets hold. Each test starts its own model
 * and loads a small chain into it as source text through edit(). Control runs both ways: a
 * callback, click or key must change the model, and a model change must show in the computed
 * presentation or in the area. Widget checks that follow a model change come after a refresh(),
 * while model checks can follow an action directly.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Canvas/CanvasPositionedInspector.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasArea.hpp"
#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"
#include "ChainWorkspace/NativeChainInspector.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "Controls/WorkspaceExpandingCanvasMenu.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "ChainWorkspace/NativeChainCanvasWiring.hpp"
#include "ChainWorkspaceModelFixture.hpp"
#include "Engine/ChainSourceError.hpp"

namespace zelvora::testing::native_chain_canvas_wiring_tests {
namespace {

using ChainCanvasWiring = ChainWorkspaceModelFixture;

// Each state has a single outgoing edge of weight 1, so both rows are complete. The tests address
// the states by ID, not by label: "n1" is A, the first node in the graph, and "n2" is B.
const std::string twoStates = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B A 1";

TEST_F(ChainCanvasWiring, FittingWithoutASourceFailsAndPlacingSendsTheShortestDecimals) {
  auto idle = makeModel();
  const NativeChainCanvasCallbacks unstarted(idle);
  // Caught by hand rather than with EXPECT_THROW, because the message is checked as well as the
  // type. ADD_FAILURE covers the case where nothing is thrown.
  try {
    unstarted.fitCanvasBounds(::ChainCanvasSnapshot{}, QSizeF(400, 300));
    ADD_FAILURE() << "fitted without a source";
  } catch (const ChainSourceError& error) {
    EXPECT_EQ(error.message(), "The Chain source runtime is unavailable.");
  }

  // The encoded text is compared exactly: a whole number carries no decimal point, and 0.1 must
  // come out as 0.1, not as the longer expansion of its binary value.
  EXPECT_EQ(NativeChainCanvasCallbacks::placementArguments(QPointF(0.5, -2)).encode(), R"({"x":0.5,"y":-2})");
  EXPECT_EQ(NativeChainCanvasCallbacks::placementArguments(QPointF(0.1, 3)).encode(), R"({"x":0.1,"y":3})");

  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  const NativeChainCanvasCallbacks callbacks(model);
  // A and B lie at x 0 and 2, so the fitted bounds must have some width.
  const ::ChainBounds bounds = callbacks.fitCanvasBounds(state(*model).graph, QSizeF(400, 300));
  EXPECT_LT(bounds.minX, bounds.maxX);
  const std::size_t before = state(*model).graph->nodes.size();
  callbacks.placeNode(QPointF(4, -2));
  EXPECT_EQ(state(*model).graph->nodes.size(), before + 1);
  // A point off the number line places nothing and says why.
  callbacks.placeNode(QPointF(std::numeric_limits<double>::infinity(), 0));
  EXPECT_EQ(state(*model).graph->nodes.size(), before + 1);
  // The leading star applies to what hasError() returns, since the arrow binds tighter, so the
  // flag itself is tested and not its holder.
  EXPECT_TRUE(*(*model->document())->hasError());
}

TEST_F(ChainCanvasWiring, DraggingAndKeyboardActivationSelectTheStateOnlyTheKeyboardRedraws) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  const NativeChainCanvasCallbacks callbacks(model);
  // An edge is left pending from the other state first, so that its disappearance can be put down
  // to the drag.
  model->setPendingEdgeFromID("n2");
  callbacks.selectDraggedNode("n1");
  EXPECT_EQ(*model->selection(), NativeChainInspectorSelection::node("n1"));
  EXPECT_FALSE(model->pendingEdgeFromID()->has_value());
  EXPECT_FALSE(model->edgeRedrawRequest()->has_value());

  // The drag cleared the pending edge, so it is set again for the keyboard path to clear.
  model->setPendingEdgeFromID("n2");
  callbacks.activateNodeFromKeyboard("n1");
  EXPECT_FALSE(model->pendingEdgeFromID()->has_value());
  ASSERT_TRUE(model->edgeRedrawRequest()->has_value());
}

TEST_F(ChainCanvasWiring, ThePresentationFollowsSelectionRapidEdgeAndChecker) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  auto& document = **model->document();

  NativeChainCanvasPresentation idle = NativeChainCanvasWiring::presentation(*model, state(*model));
  CanvasInteraction permissions = NativeChainCanvasWiring::interaction(*model, state(*model));
  EXPECT_TRUE(idle.showGraph);
  // The IDs are tested for being present, not for their content.
  EXPECT_FALSE(idle.selectedNodeID || idle.selectedEdgeID || idle.pendingNodeID || idle.checkerNodeID);
  EXPECT_FALSE(permissions.hasInspectorSelection);
  EXPECT_TRUE(permissions.allowsNodePlacement && permissions.exposesNodeButtons && permissions.allowsPanning && permissions.allowsZooming);

  model->selectNode("n2", false);
  model->setCheckerHighlight("n1", true);
  EXPECT_EQ(NativeChainCanvasWiring::presentation(*model, state(*model)).selectedNodeID, "n2");
  EXPECT_TRUE(NativeChainCanvasWiring::interaction(*model, state(*model)).hasInspectorSelection);
  EXPECT_EQ(NativeChainCanvasWiring::presentation(*model, state(*model)).checkerNodeID, "n1");
  EXPECT_TRUE(NativeChainCanvasWiring::presentation(*model, state(*model)).checkerIsGood);

  // With Rapid Edge open the drawn source is the rapid source, whatever edge is pending.
  model->setPendingEdgeFromID("n2");
  EXPECT_EQ(NativeChainCanvasWiring::presentation(*model, state(*model)).pendingNodeID, "n2");
  document.openRapidEdge();
  // The pending edge still starts at n2, so getting n1 below shows which of the two sources wins.
  document.setRapidEdgeSource("n1");
  EXPECT_EQ(NativeChainCanvasWiring::presentation(*model, state(*model)).pendingNodeID, "n1");
  EXPECT_TRUE(NativeChainCanvasWiring::interaction(*model, state(*model)).rapidEdgeActive);
}

TEST_F(ChainCanvasWiring, TheCanvasAreaSendsItsControlsToTheModelAndFollowsIt) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  // The binding's two lambdas hold this string by reference. Declared before the area, it is
  // destroyed after it.
  QString theme = "system";
  NativeChainCanvasArea area(model, {{[&] { return theme; }, [&](const QString& value) { theme = value; }}, {}, {}});
  area.resize(1200, 800);
  area.refresh();
  EXPECT_EQ(area.canvasHost(), nullptr) << "the canvas waits until the area is shown at its size";
  area.show();
  area.refresh();
  NativeChainCanvasToolbar& toolbar = area.toolbar();
  EXPECT_EQ(toolbar.shownAnalyzeOpacity(), 1) << "both states sum to one";
  // The canvas lies at the back, made once, and the model knows it.
  ASSERT_NE(area.canvasHost(), nullptr);
  // Qt paints sibling widgets in child order, so the first widget among the children is the one at
  // the back. Both positions are looked up in children() because that list can also hold objects
  // that are not widgets.
  EXPECT_EQ(area.children().indexOf(area.canvasHost()), area.children().indexOf(area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front()));
  EXPECT_EQ(area.canvasHost()->view().accessibleName(), "Editable Markov chain diagram");
  ChainCanvasHost* host = area.canvasHost();
  model->selectNode("n1", false);
  area.refresh();
  EXPECT_EQ(area.canvasHost(), host);
  EXPECT_EQ(host->configuration().presentation.selectedNodeID, "n1");
  model->clearSelection();

  // Rapid Edge opens with the selection cleared, and the analysis column moves above it.
  model->selectNode("n1", false);
  static_cast<QAbstractButton*>(toolbar.rapidEdgeMenu()->launcher())->click();
  EXPECT_FALSE(model->selection()->has_value());
  EXPECT_TRUE(state(*model).rapidEdgeOpen);
  area.refresh();
  EXPECT_TRUE(toolbar.rapidEdgeMenu()->isOpen());
  EXPECT_TRUE(toolbar.state().rapidEdgeOpen);

  toolbar.matrixButton()->click();
  ASSERT_TRUE(model->tool()->has_value());
  EXPECT_EQ((*model->tool())->id(), "matrix");
  // Closed between the two clicks, so the next has_value() cannot pass on the tool left from the
  // matrix button.
  model->setTool(std::nullopt);
  area.summary()->chip()->click();
  ASSERT_TRUE(model->tool()->has_value());
  EXPECT_EQ((*model->tool())->id(), "starting-distribution");
  model->setTool(std::nullopt);
  toolbar.clearButton()->click();
  EXPECT_TRUE(*model->clearConfirmation());

  // A now sums to 1/2 and B has no outgoing edge, so neither row is complete and Analyze is
  // dimmed.
  ASSERT_TRUE(edit(*model, "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1/2"));
  area.refresh();
  EXPECT_EQ(toolbar.shownAnalyzeOpacity(), 0.48);
}

TEST_F(ChainCanvasWiring, TheSelectionGetsAnInspectorWhoseEditsReachTheModel) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  NativeChainCanvasArea area(model, {ZelvoraTextBinding::constant("system"), {}, {}});
  EXPECT_EQ(area.inspector(), nullptr);
  model->selectNode("n1", false);
  area.refresh();
  ASSERT_NE(area.inspector(), nullptr);
  QLineEdit* name = area.inspector()->field(NativeChainInspector::Field::name("n1"));
  ASSERT_NE(name, nullptr);
  // setText() does not emit textEdited, which Qt keeps for the user's own edits, so both signals
  // of typing and Return are emitted by hand.
  name->setText("Start");
  emit name->textEdited("Start");
  emit name->returnPressed();
  EXPECT_EQ(state(*model).graph->nodes.front().name, "Start");

  model->selectNode("n2", false);
  area.refresh();
  EXPECT_EQ(area.inspector()->selection(), NativeChainInspectorSelection::node("n2"));
  QTest::keyClick(area.inspector(), Qt::Key_Escape);
  EXPECT_FALSE(model->selection()->has_value());
  area.refresh();
  EXPECT_EQ(area.inspector(), nullptr);
}

TEST_F(ChainCanvasWiring, AfterReturnRenamesAStateItsAddEdgeButtonStillStartsAnEdge) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  QWidget window;
  window.resize(1200, 800);
  // The window owns the area through Qt's parenting, so it is never deleted here.
  auto* area = new NativeChainCanvasArea(model, {ZelvoraTextBinding::constant("system"), {}, {}}, &window);
  area->setGeometry(window.rect());
  window.show();
  // QApplication::focusWidget() reports a widget only in the active window, and the focus check
  // below depends on it.
  QApplication::setActiveWindow(&window);
  // Taken after show(), which creates the native window; before that the handle can be null.
  QWindow* screen = window.windowHandle();
  // Handling events and refreshing can each give the other more to do, so they alternate for
  // several turns.
  const auto settle = [&] {
    for (int turn = 0; turn < 6; ++turn) {
      QApplication::processEvents();
      area->refresh();
    }
  };
  // Window coordinates, as a click sent to the QWindow expects.
  const auto centre = [&](const QWidget* widget) { return widget->mapTo(&window, widget->rect().center()); };
  model->selectNode("n1", false);
  settle();
  ASSERT_NE(area->inspector(), nullptr);
  QLineEdit* name = area->inspector()->field(NativeChainInspector::Field::name("n1"));
  ASSERT_NE(name, nullptr);
  QTest::mouseClick(name, Qt::LeftButton);
  // Selecting all makes the typed "E" replace "A" instead of joining it.
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name, "E");
  QTest::keyClick(name, Qt::Key_Return);
  settle();
  EXPECT_EQ(state(*model).graph->nodes.front().name, "E");
  ASSERT_TRUE(area->positionedInspector()->isMenuVisible());
  // The keyboard stays in the field (made anew for the renamed state): typing goes on into it.
  name = area->inspector()->field(NativeChainInspector::Field::name("n1"));
  // Looked up afresh, since the earlier pointer may belong to a field that is gone.
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), name) << "the keyboard left the Name field";
  // Sent to the window, so the key reaches whichever widget has the focus. The name must become
  // "E2": with the text still selected, the 2 would replace it and leave "2".
  QTest::keyClick(screen, Qt::Key_2);
  QTest::keyClick(screen, Qt::Key_Return);
  settle();
  EXPECT_EQ(state(*model).graph->nodes.front().name, "E2");
  ASSERT_TRUE(area->positionedInspector()->isMenuVisible());

  QAbstractButton* addEdge = nullptr;
  for (QAbstractButton* button : area->inspector()->findChildren<QAbstractButton*>())
    if (button->text() == "Add Edge") addEdge = button;
  ASSERT_NE(addEdge, nullptr);
  // Through the window as on screen, so the press lands on whatever lies on top of the button.
  QTest::mouseClick(screen, Qt::LeftButton, {}, centre(addEdge));
  // The state is called E2 by now, yet the edge starts from "n1": renaming leaves the ID alone.
  EXPECT_EQ(*model->pendingEdgeFromID(), std::optional<std::string>("n1"));
}

}  // namespace
}  // namespace zelvora::testing::native_chain_canvas_wiring_tests
