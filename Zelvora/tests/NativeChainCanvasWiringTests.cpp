#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainCanvasWiring.hpp"
#include "ChainWorkspaceModelFixture.hpp"
#include "Engine/ChainSourceError.hpp"

namespace zelvora::testing {
namespace {

using ChainCanvasWiring = ChainWorkspaceModelFixture;

const std::string twoStates = "directed\ncartesian\nnode A 0 0\nnode B 2 0\nedge A B 1\nedge B A 1";

TEST_F(ChainCanvasWiring, FittingWithoutASourceFailsAndPlacingSendsTheShortestDecimals) {
  auto idle = makeModel();
  const NativeChainCanvasCallbacks unstarted(idle);
  try {
    unstarted.fitCanvasBounds(::ChainCanvasSnapshot{}, QSizeF(400, 300));
    ADD_FAILURE() << "fitted without a source";
  } catch (const ChainSourceError& error) {
    EXPECT_EQ(error.message(), "The Chain source runtime is unavailable.");
  }

  EXPECT_EQ(NativeChainCanvasCallbacks::placementArguments(QPointF(0.5, -2)).encode(), R"({"x":0.5,"y":-2})");
  EXPECT_EQ(NativeChainCanvasCallbacks::placementArguments(QPointF(0.1, 3)).encode(), R"({"x":0.1,"y":3})");

  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  const NativeChainCanvasCallbacks callbacks(model);
  const ::ChainBounds bounds = callbacks.fitCanvasBounds(state(*model).graph, QSizeF(400, 300));
  EXPECT_LT(bounds.minX, bounds.maxX);
  const std::size_t before = state(*model).graph.nodes.size();
  callbacks.placeNode(QPointF(4, -2));
  EXPECT_EQ(state(*model).graph.nodes.size(), before + 1);
  // A point off the number line places nothing and says why.
  callbacks.placeNode(QPointF(std::numeric_limits<double>::infinity(), 0));
  EXPECT_EQ(state(*model).graph.nodes.size(), before + 1);
  EXPECT_TRUE(*(*model->document())->hasError());
}

TEST_F(ChainCanvasWiring, DraggingAndKeyboardActivationSelectTheStateOnlyTheKeyboardRedraws) {
  auto model = startModel();
  ASSERT_TRUE(edit(*model, twoStates));
  const NativeChainCanvasCallbacks callbacks(model);
  model->setPendingEdgeFromID("n2");
  callbacks.selectDraggedNode("n1");
  EXPECT_EQ(*model->selection(), NativeChainInspectorSelection::node("n1"));
  EXPECT_FALSE(model->pendingEdgeFromID()->has_value());
  EXPECT_FALSE(model->edgeRedrawRequest()->has_value());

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
  document.setRapidEdgeSource("n1");
  EXPECT_EQ(NativeChainCanvasWiring::presentation(*model, state(*model)).pendingNodeID, "n1");
  EXPECT_TRUE(NativeChainCanvasWiring::interaction(*model, state(*model)).rapidEdgeActive);
}

}  // namespace
}  // namespace zelvora::testing
