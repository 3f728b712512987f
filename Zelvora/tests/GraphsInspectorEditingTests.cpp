// The graphs inspector without its widgets: its texts, its rows, and how drafts reach the document.
#include <gtest/gtest.h>

#include "Graphs/GraphsDocument.hpp"
#include "GraphsWorkspace/GraphsInspectorEditingState.hpp"
#include "GraphsWorkspace/GraphsInspectorPresentation.hpp"
#include "GraphsWorkspace/GraphsInteractionController.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace graphs_inspector_editing_tests {
namespace {

using Field = GraphsInspectorEditingState::Field;
using zelvora::GraphsDocument;

namespace presentation = GraphsInspectorPresentation;

// Coordinates are rounded to three decimals with trailing zeros dropped, and a polar grid shows
// radius and angle instead. The angle counts from the polar axis: the point (0, 1) reads 90
// degrees from an axis pointing right but 0 from one pointing up. Angles stay positive, so (0, -1)
// reads 270 and not -90.
TEST(GraphsInspectorTexts, PositionsReadTheSameEverywhere) {
  struct Case {
    double x, y;
    const char* grid;
    const char* axis;
    const char* text;
  };
  for (const Case& c : {Case{3, -4, "cartesian", "right", "3, -4"}, Case{1.23456, 2, "cartesian", "right", "1.235, 2"},
                        Case{2.9999995, 0, "cartesian", "right", "3, 0"}, Case{2.5, -1.23456, "cartesian", "right", "2.5, -1.235"},
                        Case{0, 1, "polar", "up", "1, 0\u00B0"}, Case{0, 1, "polar", "right", "1, 90\u00B0"},
                        Case{0, -1, "polar", "right", "1, 270\u00B0"}, Case{1, 1, "polar", "right", "1.414, 45\u00B0"}}) {
    GraphsGraph graph;
    graph.grid = c.grid;
    graph.polarAxis = c.axis;
    ChainNode node;
    node.x = c.x;
    node.y = c.y;
    EXPECT_EQ(presentation::positionText(node, &graph), c.text) << c.x << ", " << c.y << " " << c.grid;
  }
  EXPECT_EQ(presentation::coordinateText(1.0 / 3), "0.333");
  // Rounding this value gives a negative zero, which has to show without its minus sign.
  EXPECT_EQ(presentation::coordinateText(-0.0000004), "0");
}

// Zero is recognised by value, so "0/5" shows as "0.000" just as "0" does. Other text, including a
// symbol such as p, passes through as stored.
TEST(GraphsInspectorTexts, WeightsShowAsStoredExceptZero) {
  for (const auto& [stored, shown] : std::vector<std::pair<std::string, std::string>>{
           {"0", "0.000"}, {"0/5", "0.000"}, {"1/2", "1/2"}, {"2", "2"}, {"p", "p"}, {"", ""}})
    EXPECT_EQ(presentation::weightDisplayText(stored), shown) << stored;
}

TEST(GraphsInspectorTexts, ANodeListsItsEdgesWithSelfLoopsLast) {
  GraphsGraph graph;
  graph.mode = "directed";
  for (const char* id : {"A", "B"}) {
    ChainNode node;
    node.id = id;
    node.name = std::string("n") + id;
    graph.nodes.push_back(node);
  }
  // The self-loop e1 is stored first on purpose, so that finding it last shows the list is
  // reordered. e2 runs from B to A and e3 from A to B.
  graph.edges = {{"e1", "A", "A", "1", "", std::nullopt, {}}, {"e2", "B", "A", "1", "", std::nullopt, {}},
                 {"e3", "A", "B", "1", "", std::string("straight"), {}}};
  const auto labels = [&] {
    std::vector<std::string> rows;
    for (const GraphsEdge* edge : presentation::vertexEdges(&graph, "A"))
      rows.push_back(edge->id + " " + presentation::edgeRowLabel(graph, *edge, "A"));
    return rows;
  };
  // In a directed graph A lists the edges that leave it, so e2, which enters A, is left out. In
  // the undirected graph below e2 appears too, labelled with its other end.
  EXPECT_EQ(labels(), (std::vector<std::string>{"e3 to nB", "e1 Self"}));
  graph.mode = "undirected";
  EXPECT_EQ(labels(), (std::vector<std::string>{"e2 to nB", "e3 to nB", "e1 Self"}));
  EXPECT_EQ(presentation::edgeTitle(&graph, graph.edges[2]), "nA \u2194 nB");
  graph.mode = "directed";
  EXPECT_EQ(presentation::edgeTitle(&graph, graph.edges[2]), "nA \u2192 nB");
  // Without a graph there are no names to look up, so both ends become question marks and the
  // arrow is the undirected one.
  EXPECT_EQ(presentation::edgeTitle(nullptr, graph.edges[2]), "? \u2194 ?");
  EXPECT_TRUE(presentation::vertexEdges(nullptr, "A").empty());
}

// A small undirected graph whose edges are addressed by index: 0 is A-B with weight 1/2, and 1 is
// A-C with weight 2. Both touch A, so A's card holds a weight draft for each. graph() returns a
// copy taken at the time of the call, so checks have to call it again after an edit.
struct GraphsInspectorEditing : testing::Test {
  std::shared_ptr<GraphsDocument> document = std::make_shared<GraphsDocument>(
      zelvora::test::graphsSource(), "undirected\ncartesian\nnode A 0 0\nnode B 2 0\nnode C 0 2\nedge A B 1/2\nedge A C 2", true);
  std::shared_ptr<GraphsInteractionController> controller = GraphsInteractionController::make(document);

  GraphsGraph graph() const { return *document->graphValue(); }
  std::string nodeID(const std::string& name) const {
    const GraphsGraph current = graph();
    for (const ChainNode& node : current.nodes)
      if (node.name == name) return node.id;
    return {};
  }
  std::string edgeID(int index) const { return graph().edges.at(index).id; }
  // Selects in the controller as well as in the state, then loads the drafts with no field
  // focused. Without the sync the drafts would not yet hold the graph's values.
  GraphsInspectorEditingState card(const GraphsInspectorSelection& selection) {
    controller->selection() = selection;
    GraphsInspectorEditingState state(controller, selection);
    state.syncDrafts(std::nullopt);
    return state;
  }
};

TEST_F(GraphsInspectorEditing, AWeightCommitsOnlyAnotherExactValue) {
  GraphsInspectorEditingState state = card(GraphsInspectorSelection::edge(edgeID(0)));
  const Field field = Field::weight(edgeID(0));
  ASSERT_EQ(state.weights[edgeID(0)], "1/2");

  // 2/4 equals 1/2, so the comparison is by value and not by spelling. Nothing to undo proves that
  // no mutation was applied.
  state.weights[edgeID(0)] = "2/4";
  state.commit(field);
  EXPECT_EQ(graph().edges[0].weight, "1/2");
  EXPECT_FALSE(*document->canUndo()) << "the same value spelled otherwise applies nothing";

  state.weights[edgeID(0)] = "x";
  state.commit(field);
  EXPECT_EQ(*document->message(), "Use an exact numeric weight.");
  EXPECT_TRUE(*document->hasError());
  EXPECT_EQ(state.weights[edgeID(0)], "x") << "the draft stays as typed";

  // The same state accepts a valid weight right after the refusal, so an error does not block
  // later commits.
  state.weights[edgeID(0)] = "3/4";
  state.commit(field);
  EXPECT_EQ(graph().edges[0].weight, "3/4");
}

TEST_F(GraphsInspectorEditing, LeavingAFieldCommitsItAndEscapeCommitsNothing) {
  // Moving the focus is what commits: setFocus applies the draft of the field being left before
  // the new one takes over. The name is trimmed first, so "  Alpha \n" becomes "Alpha" and a name
  // of spaces counts as blank.
  GraphsInspectorEditingState state = card(GraphsInspectorSelection::node(nodeID("A")));
  const std::string a = nodeID("A");
  state.setFocus(Field::name(a));
  state.name = "  Alpha \n";
  state.setFocus(Field::weight(edgeID(1)));  // moving to another field commits the name
  EXPECT_EQ(graph().node(a)->name, "Alpha");

  state.weights[edgeID(1)] = "5";
  state.setFocus(std::nullopt);
  EXPECT_EQ(graph().edges[1].weight, "5");

  state.setFocus(Field::name(a));
  state.name = "   ";
  state.setFocus(std::nullopt);  // a blank name is not applied and shows nothing
  EXPECT_EQ(graph().node(a)->name, "Alpha");
  EXPECT_EQ(*document->message(), "");

  state.setFocus(Field::name(a));
  state.name = "Omega";
  // Closing by Escape clears the focus too, which would otherwise commit "Omega" as leaving the
  // field does. The discard flag reads false again afterwards.
  state.discardAndClose();
  EXPECT_EQ(graph().node(a)->name, "Alpha");
  EXPECT_EQ(*controller->selection(), std::nullopt);
  EXPECT_FALSE(state.discardCommit());
  EXPECT_EQ(state.focus(), std::nullopt);
}

TEST_F(GraphsInspectorEditing, TheFocusedDraftSurvivesAGraphChange) {
  GraphsInspectorEditingState state = card(GraphsInspectorSelection::node(nodeID("A")));
  state.setFocus(Field::weight(edgeID(0)));
  // "7/" is an unfinished weight that exists in the draft alone. Reloading this field from the
  // graph would wipe what the user is typing.
  state.weights[edgeID(0)] = "7/";
  ASSERT_TRUE(document->mutate(GraphsMutation{GraphsMutation::Weight{edgeID(1), "0"}}));
  // There is no widget here to react to the document, so the test reports the change itself. The
  // unfocused draft is reloaded in its display form, which is why the stored "0" reads "0.000".
  state.documentChanged();
  EXPECT_EQ(state.weights[edgeID(0)], "7/");
  EXPECT_EQ(state.weights[edgeID(1)], "0.000");

  // Another selection reloads every draft.
  state.setSelection(GraphsInspectorSelection::node(nodeID("B")));
  // Edge 0 also touches B, so the same key is present on the new card. Its value of 1/2 shows that
  // "7/" was dropped without being committed.
  EXPECT_EQ(state.weights[edgeID(0)], "1/2");
  EXPECT_EQ(state.name, "B");
}

TEST_F(GraphsInspectorEditing, ActionsEditTheGraphThroughTheDocument) {
  GraphsInspectorEditingState state = card(GraphsInspectorSelection::node(nodeID("A")));
  // Adding an edge from the card just marks A as the pending source. The graph changes when the
  // other end is chosen, so there is nothing to undo yet.
  state.addEdge(nodeID("A"));
  EXPECT_EQ(*controller->pendingEdgeFromID(), nodeID("A"));
  EXPECT_FALSE(*document->canUndo());
  // Cleared first, so that the unknown id below can be seen to set nothing.
  controller->pendingEdgeFromID() = std::nullopt;
  state.addEdge("gone");
  EXPECT_EQ(*controller->pendingEdgeFromID(), std::nullopt);

  const std::string edge = edgeID(0);
  state.toggleRouting(edge);
  EXPECT_EQ(graph().edge(edge)->routing, "straight");
  state.toggleRouting(edge);
  EXPECT_NE(graph().edge(edge)->routing, "straight");

  // The flag true picks the from end. The edge turns from A-B into C-B, which matters for the
  // deletion below.
  state.setEndpoint(edge, true, nodeID("C"));
  EXPECT_EQ(graph().edge(edge)->from, nodeID("C"));
  EXPECT_EQ(graph().edge(edge)->to, nodeID("B"));

  int geometryChanges = 0;
  controller->onNodeGeometryChange = [&] { ++geometryChanges; };
  // Deleting B takes the C-B edge with it, so the A-C edge moves from index 1 to index 0. That is
  // why the remaining id is read afresh afterwards.
  state.deleteNode(nodeID("B"));
  EXPECT_EQ(graph().nodes.size(), 2u);
  EXPECT_EQ(geometryChanges, 1);
  state.deleteNode("gone");
  EXPECT_EQ(geometryChanges, 1) << "a refused deletion calls nothing";

  const std::string remaining = edgeID(0);
  // The edge is selected first so that its deletion can be seen to clear the selection.
  controller->selection() = GraphsInspectorSelection::edge(remaining);
  state.deleteEdge(remaining);
  EXPECT_TRUE(graph().edges.empty());
  EXPECT_EQ(*controller->selection(), std::nullopt);
}

}  // namespace
}  // namespace graphs_inspector_editing_tests
