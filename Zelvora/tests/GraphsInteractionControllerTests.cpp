// The graphs canvas's interaction state: activations in each mode, rapid edges and their undo,
// commands, and the state kept in step with the graph.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsCanvasWiring.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace graphs_interaction_controller_tests {
namespace {

using zelvora::GraphsDocument;

// Holds one document with its controller. Neither exists until open is called, so each test starts
// with it, and a loop can call it again to begin afresh with another graph.
struct GraphsInteractions : testing::Test {
  std::shared_ptr<GraphsDocument> document;
  std::shared_ptr<GraphsInteractionController> controller;

  void open(const std::string& text) {
    // The old controller is let go before its document is replaced, so no controller stays behind
    // beside a document it was not made for.
    controller.reset();
    document = std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), text, false);
    controller = GraphsInteractionController::make(document);
  }
  // The id of the node with the name.
  std::string id(const std::string& name) const {
    const GraphsGraph graph = *document->graphValue();
    for (const ChainNode& node : graph.nodes)
      if (node.name == name) return node.id;
    // ADD_FAILURE is used because the fatal ASSERT macros return without a value and do not
    // compile in a function that returns one. The test goes on after it.
    ADD_FAILURE() << "no node " << name;
    return {};
  }
  std::size_t edgeCount() const { return document->graphValue()->edges.size(); }
  // Goes the way of the text editor: the text is set first and then applied. A failed ASSERT
  // leaves this helper alone, so the calling test would continue.
  void replaceText(const std::string& text) {
    document->editText(text);
    ASSERT_TRUE(document->applyText());
  }
};

// The two texts differ in their first word alone. Nodes a and b are joined and c is free, so b to
// a tests a reversed duplicate and any edge to c is new.
const std::string undirectedPair = "undirected\ncartesian\nnode a 0 0\nnode b 2 0\nnode c 0 2\nedge a b";
const std::string directedPair = "directed\ncartesian\nnode a 0 0\nnode b 2 0\nnode c 0 2\nedge a b";

TEST_F(GraphsInteractions, RapidEdgeRefusesAnEdgeThatExistsEitherWayInAnUndirectedGraph) {
  // The same two clicks are tried on both graphs. Clicking b and then a asks for b-a: undirected,
  // that is the existing a-b and the count stays 1; directed, it is a new edge and the count
  // becomes 2.
  for (const auto& [text, added] : {std::pair{undirectedPair, false}, std::pair{directedPair, true}}) {
    open(text);
    controller->openRapidEdge();
    controller->handleNodeClick(id("b"));
    ASSERT_EQ(*controller->rapidSourceID(), id("b"));
    controller->handleNodeClick(id("a"));
    EXPECT_EQ(edgeCount(), added ? 2u : 1u) << text;
    EXPECT_EQ(*controller->rapidError(), added ? "" : "Edge already exists.") << text;
    EXPECT_EQ(*controller->rapidSourceID(), id("b")) << "the source stays for the next edge";
  }
  // The next added edge clears the error.
  open(undirectedPair);
  controller->openRapidEdge();
  controller->handleNodeClick(id("b"));
  controller->handleNodeClick(id("a"));
  controller->handleNodeClick(id("c"));
  EXPECT_EQ(edgeCount(), 2u);
  EXPECT_EQ(*controller->rapidError(), "");
  // The source is still b after the edge to c, so clicking b asks for b-b. That makes three edges:
  // a-b, b-c and the loop.
  controller->handleNodeClick(id("b"));  // a self-loop is allowed
  EXPECT_EQ(edgeCount(), 3u);
}

TEST_F(GraphsInteractions, IdleActivationsSelectWithAFreshRedrawRequestEachTime) {
  open(undirectedPair);
  controller->handleNodeClick(id("a"));
  const auto first = *controller->edgeRedrawRequest();
  controller->handleNodeClick(id("a"));
  const auto second = *controller->edgeRedrawRequest();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->nodeID, id("a"));
  // The node is the same both times, so the generation is what makes the second request differ
  // from the first. A canvas that compares requests can then redraw again.
  EXPECT_EQ(second->generation, first->generation + 1);
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::node(id("a")));
  // An unknown id leaves the last request as it was, without using up a generation.
  controller->handleNodeClick("missing");
  EXPECT_EQ(*controller->edgeRedrawRequest(), second);

  const NativeChainCanvasPresentation presentation = controller->canvasPresentation({});
  EXPECT_EQ(presentation.selectedNodeID, id("a"));
  EXPECT_EQ(presentation.edgeRedrawRequest, second);
  EXPECT_TRUE(controller->interaction().hasInspectorSelection);
}

TEST_F(GraphsInteractions, UndoAfterChoosingARapidSourceRestoresThePreviousOne) {
  open(undirectedPair);
  controller->openRapidEdge();
  controller->handleNodeClick(id("a"));
  controller->handleNodeClick(id("b"));  // a-b exists
  ASSERT_EQ(*controller->rapidError(), "Edge already exists.");
  // Marks the next node click as a change of source. Without it, clicking c would add an edge from
  // a to c.
  controller->rapidReplacing() = true;
  controller->handleNodeClick(id("c"));  // c replaces a as the source
  ASSERT_EQ(*controller->rapidSourceID(), id("c"));

  // Undo brings back the earlier source but not everything around it: the replacing flag and the
  // error were both set just before c was chosen, and both come back cleared.
  document->undo();
  EXPECT_TRUE(*controller->rapidOpen());
  EXPECT_EQ(*controller->rapidSourceID(), id("a"));
  EXPECT_FALSE(*controller->rapidReplacing());
  EXPECT_EQ(*controller->rapidError(), "");

  // Two undo steps lead from c to no source at all, so each choice of a source is one step and the
  // refused a-b edge is none. The edge count stays 1 throughout.
  document->undo();  // before the first choice: open, no source
  EXPECT_TRUE(*controller->rapidOpen());
  EXPECT_EQ(*controller->rapidSourceID(), std::nullopt);
  EXPECT_EQ(edgeCount(), 1u);
}

TEST_F(GraphsInteractions, ConnectingAddsOneEdgeAndEndsEitherWay) {
  open(undirectedPair);
  controller->selectNode(id("a"), false);
  controller->pendingEdgeFromID() = id("a");
  EXPECT_EQ(controller->interaction().pendingEdgeFromID, id("a"));
  EXPECT_EQ(controller->canvasPresentation({}).pendingNodeID, id("a"));
  // Unlike rapid edge, connecting reports no error for an existing edge. The attempt still ends
  // the mode and clears the selection, just as a successful one does.
  controller->handleNodeClick(id("b"));  // exists: nothing added, silently
  EXPECT_EQ(edgeCount(), 1u);
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt);
  EXPECT_EQ(document->message().value(), "");

  controller->pendingEdgeFromID() = id("a");
  controller->handleNodeClick(id("c"));
  EXPECT_EQ(edgeCount(), 2u);
  EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt);

  // An edge click while connecting cancels and selects nothing.
  controller->pendingEdgeFromID() = id("a");
  const std::string edge = document->graphValue()->edges.front().id;
  // This first click is spent on cancelling the pending edge. The same click repeated below
  // selects the edge, because nothing is pending any more.
  controller->handleEdgeClick(edge);
  EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt);
  EXPECT_EQ(*controller->selection(), std::nullopt);
  controller->handleEdgeClick(edge);
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::edge(edge));
  controller->openRapidEdge();
  controller->handleEdgeClick(edge);
  EXPECT_EQ(*controller->selection(), std::nullopt) << "edges are ignored in rapid edge";
}

TEST_F(GraphsInteractions, CommandsDeleteSelectedNodesAndEscapeStepByStep) {
  open(undirectedPair);
  int geometryChanges = 0;
  controller->onNodeGeometryChange = [&] { ++geometryChanges; };
  // The result tells whether the command was handled. With nothing selected, pending or open,
  // Escape has nothing to do and is left to others.
  EXPECT_FALSE(controller->handleCanvasCommand(CanvasInputCommand::escape));
  controller->handleEdgeClick(document->graphValue()->edges.front().id);
  // The command deletes nodes only, so with an edge selected it is not handled and the edge stays.
  EXPECT_FALSE(controller->handleCanvasCommand(CanvasInputCommand::deleteSelectedNode));
  EXPECT_EQ(edgeCount(), 1u);
  EXPECT_TRUE(controller->handleCanvasCommand(CanvasInputCommand::escape));
  EXPECT_EQ(*controller->selection(), std::nullopt);

  controller->selectNode(id("a"), false);
  EXPECT_TRUE(controller->handleCanvasCommand(CanvasInputCommand::deleteSelectedNode));
  EXPECT_EQ(document->graphValue()->nodes.size(), 2u);
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_EQ(geometryChanges, 1);

  controller->openRapidEdge();
  controller->handleNodeClick(id("b"));
  // In rapid edge Escape goes back one step at a time: the first drops the source and keeps the
  // mode open, the second closes the mode.
  EXPECT_TRUE(controller->handleCanvasCommand(CanvasInputCommand::escape));
  EXPECT_TRUE(*controller->rapidOpen());
  EXPECT_EQ(*controller->rapidSourceID(), std::nullopt);
  EXPECT_TRUE(controller->handleCanvasCommand(CanvasInputCommand::escape));
  EXPECT_FALSE(*controller->rapidOpen());
}

// Handled and successful are different things here: the command returns true because a node was
// selected, though nothing was deleted. The geometry callback stays silent, since no node changed.
TEST_F(GraphsInteractions, ARefusedDeletionIsStillHandled) {
  open(undirectedPair);
  int geometryChanges = 0;
  controller->onNodeGeometryChange = [&] { ++geometryChanges; };
  // The selection names a node the graph lacks, so the document refuses to delete it.
  controller->selection() = GraphsInspectorSelection::node("gone");
  EXPECT_TRUE(controller->handleCanvasCommand(CanvasInputCommand::deleteSelectedNode));
  EXPECT_EQ(geometryChanges, 0);
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::node("gone")) << "no reconcile after a refusal";
}

TEST_F(GraphsInteractions, TheStateFollowsTheGraphAfterATextChange) {
  open(undirectedPair);
  controller->selectNode(id("c"), false);
  controller->pendingEdgeFromID() = id("c");
  // The node is deleted through the document, behind the controller's back. The controller
  // corrects itself from the event loop, so the selection still names c until the events are
  // processed.
  ASSERT_TRUE(document->mutate(GraphsMutation{GraphsMutation::DeleteNode{id("c")}}));
  EXPECT_TRUE(controller->selection()->has_value()) << "corrected a turn later";
  QCoreApplication::processEvents();
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt);

  // A restored source that no longer exists leaves the mode as recorded without a source.
  controller->restoreRapidEdge({true, "gone", true, "Edge already exists."}, false);
  EXPECT_TRUE(*controller->rapidOpen());
  EXPECT_EQ(*controller->rapidSourceID(), std::nullopt);
  EXPECT_FALSE(*controller->rapidReplacing());
  EXPECT_EQ(*controller->rapidError(), "Edge already exists.");
}

TEST_F(GraphsInteractions, DraggingAnEdgeThatExistsOnlySaysSo) {
  for (const auto& [text, added] : {std::pair{undirectedPair, false}, std::pair{directedPair, true}}) {
    open(text);
    // Made inside the loop because open builds a new controller for each text.
    GraphsCanvasWiring canvas(controller);
    canvas.dragEdge(id("b"), id("a"));
    EXPECT_EQ(edgeCount(), added ? 2u : 1u) << text;
    // Dragging reports through the document's message, where rapid edge uses its own error text.
    // The document's error flag stays off, so this is a notice and not a failure.
    EXPECT_EQ(*document->message(), added ? "" : "Edge already exists.") << text;
    EXPECT_FALSE(*document->hasError());
    canvas.dragEdge(id("c"), id("c"));  // never a self-loop
    EXPECT_EQ(edgeCount(), added ? 2u : 1u);
  }
}

TEST_F(GraphsInteractions, CanvasGesturesSelectPlaceAndClear) {
  open(undirectedPair);
  GraphsCanvasWiring canvas(controller);
  int geometryChanges = 0;
  controller->onNodeGeometryChange = [&] { ++geometryChanges; };
  // Dragging selects a node that exists. An unknown id leaves the selection on b instead of
  // clearing it.
  canvas.selectNodeByDrag(id("b"));
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::node(id("b")));
  canvas.selectNodeByDrag("gone");
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::node(id("b")));

  canvas.placeNode({0, 0});  // taken by a: refused
  EXPECT_TRUE(controller->selection()->has_value());
  EXPECT_EQ(geometryChanges, 0);
  // A free position adds a fourth node, clears the selection and reports one geometry change. The
  // refused placement before it did none of these.
  canvas.placeNode({4, 4});
  EXPECT_EQ(document->graphValue()->nodes.size(), 4u);
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_EQ(geometryChanges, 1);

  controller->openRapidEdge();
  controller->handleNodeClick(id("a"));
  // Set directly, because in rapid edge a node click picks a source or adds an edge and would not
  // select. The background click then has a selection to clear, while the source a and the open
  // mode have to remain.
  controller->selection() = GraphsInspectorSelection::node(id("b"));
  canvas.clickBackground();
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_EQ(*controller->rapidSourceID(), id("a"));
  EXPECT_TRUE(*controller->rapidOpen());
}

// The canvas keeps the callbacks longer than the wiring that made them, and perhaps longer than
// the controller. The inner block destroys the wiring first; the controller is released near the
// end.
TEST_F(GraphsInteractions, TheCanvasCallbacksReachTheControllerWhileItExists) {
  open(undirectedPair);
  CanvasInteractionView::Callbacks callbacks;
  CanvasHistory history;
  {
    const GraphsCanvasWiring wiring(controller);
    callbacks = wiring.callbacks();
    history = wiring.history();
  }
  callbacks.onNodeKeyboardActivate(id("a"));
  EXPECT_EQ(*controller->selection(), GraphsInspectorSelection::node(id("a")));
  EXPECT_TRUE(callbacks.onCanvasCommand(CanvasInputCommand::escape));
  EXPECT_EQ(*controller->selection(), std::nullopt);
  callbacks.onEdgeDrag(id("a"), id("c"));
  EXPECT_EQ(edgeCount(), 2u);
  EXPECT_FALSE(history.canUndo) << "the flags as they stood";
  // History holds its flags as values, so the earlier copy still says there is nothing to undo
  // after the drag. A newly made one sees the added edge, while the old copy's onUndo still works
  // on the document.
  EXPECT_TRUE(GraphsCanvasWiring(controller).history().canUndo);
  history.onUndo();
  EXPECT_EQ(edgeCount(), 1u);

  controller.reset();
  // The click comes before the Escape for a reason: a controller still alive would select b and
  // then handle the Escape with true. The result false therefore shows that the callbacks did not
  // keep it alive.
  callbacks.onNodeClick(id("b"));
  EXPECT_FALSE(callbacks.onCanvasCommand(CanvasInputCommand::escape));
}

// The document outlives the controller and still holds its hooks, along with an undo step recorded
// when a was chosen as the source.
TEST_F(GraphsInteractions, AReleasedControllerLeavesHooksThatDoNothing) {
  open(undirectedPair);
  controller->openRapidEdge();
  controller->handleNodeClick(id("a"));
  controller.reset();
  // With no controller to ask, the captured state is the default one, although rapid edge was open
  // when the controller was released.
  EXPECT_EQ(document->captureRapidEdgeHistory(), zelvora::GraphsRapidEdgeHistory{});
  // Undo has a recorded rapid edge state to restore and nobody to give it to. The text change and
  // the event turn after it try the graph hook and any correction still queued; getting through
  // them without a crash is the check.
  document->undo();
  replaceText(directedPair);
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace graphs_interaction_controller_tests
