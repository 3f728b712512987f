/*
 * These tests drive the editing model of a graph: a mutation goes into applying, and the resulting
 * graph comes back and stays in the model. An edit may change the graph, leave it as it was, or
 * throw and change nothing. Since the model keeps its state, the order of edits within a test
 * matters. Separate tests cover weights computed from parameters and mutations read from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphs/GraphsGraphModel.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace graphs_graph_model_test {
namespace {

using M = GraphsMutation;

// Parsing assigns the ids n1 to n3 and e1 and e2, which the tests use alongside the names a, b and
// c.
GraphsGraph threeNodes(const std::string& mode = "undirected") {
  return GraphsTextParser::parse(mode + "\ncartesian\nnode a 0 0\nnode b 1 0\nnode c 2 0\nedge a b\nedge b c");
}

// An edit that succeeds returns the empty text, but it has then also changed the model.
std::string failureOf(GraphsGraphModel& model, const GraphsMutation& mutation) {
  try {
    model.applying(mutation);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

TEST(GraphsGraphModel, NewIdentifiersCarryTheTimestampAndCounters) {
  GraphsGraphModel model(threeNodes(), 1000);
  const GraphsGraph added = model.applying({M::AddNode{{5, 5}}});
  // The id joins the timestamp and a counter: 1000 followed by 4, as three nodes exist already.
  // Edges count separately, hence e10003 below.
  EXPECT_EQ(added.nodes.back().id, "n10004");
  EXPECT_EQ(added.nodes.back().name, "S4");
  EXPECT_EQ(model.applying({M::AddEdge{"n1", "n3"}}).edges.back().id, "e10003");

  GraphsGraph named = threeNodes();
  named.nodes[0].name = "S4";
  GraphsGraphModel taken(named, 1000);
  // S4 is taken, so the number moves on to 5, and the next node gets 6.
  EXPECT_EQ(taken.applying({M::AddNode{{5, 5}}}).nodes.back().name, "S5");
  EXPECT_EQ(taken.nextNodeNumber(), 6);
  // A timestamp passed with the edit replaces the constructor's: 7 followed by 6.
  EXPECT_EQ(taken.applying({M::AddNode{{6, 5}}}, 7).nodes.back().id, "n76");
}

TEST(GraphsGraphModel, EditsThatChangeNothing) {
  const GraphsGraph start = threeNodes();
  // These edits are ignored without an error: a node practically on top of node a, an undirected
  // edge that exists in reverse, unknown ids, and names that are blank or the same after trimming.
  // The weight "p" isn't rejected for the unknown edge zz, though it is an error for e1 in the
  // next test.
  const std::vector<GraphsMutation> unchanged = {
      {M::AddNode{{1e-7, 0}}},       {M::AddEdge{"n2", "n1"}},      {M::AddEdge{"n1", "zz"}},
      {M::RenameNode{"n1", " a "}}, {M::RenameNode{"n1", "  "}},   {M::RenameNode{"zz", "q"}},
      {M::Weight{"zz", "p"}},        {M::Weight{"e1", "1"}},        {M::Endpoints{"zz", "n1", "n3"}},
      {M::MoveNode{"zz", {1, 1}}},   {M::DeleteEdge{""}},
  };
  for (const GraphsMutation& mutation : unchanged) {
    GraphsGraphModel model(start, 1);
    EXPECT_EQ(model.applying(mutation), start) << mutation.edit.index();
  }
  GraphsGraphModel directed(threeNodes("directed"), 1);
  // In a directed graph the reverse of a-b is an edge of its own, so it is added.
  EXPECT_EQ(directed.applying({M::AddEdge{"n2", "n1"}}).edges.size(), 3u);
}

TEST(GraphsGraphModel, EditsAndTheirFailures) {
  GraphsGraphModel model(threeNodes(), 1);
  EXPECT_EQ(model.applying({M::RenameNode{"n1", " B "}}).nodes[0].name, "B");
  const GraphsGraph before = model.graph();
  EXPECT_EQ(failureOf(model, {M::RenameNode{"n2", "B"}}), "Node names must be unique.");
  EXPECT_EQ(failureOf(model, {M::RenameNode{"n2", "x\ny"}}), "Node names cannot contain line breaks.");
  EXPECT_EQ(failureOf(model, {M::Weight{"e1", "p"}}), "Use an exact numeric weight.");
  // The edge b-c already joins n2 and n3, and direction doesn't count in an undirected graph.
  EXPECT_EQ(failureOf(model, {M::Endpoints{"e1", "n3", "n2"}}), "That edge already exists.");
  // All four failures must leave the graph exactly as it was.
  EXPECT_EQ(model.graph(), before);
  EXPECT_EQ(model.graph().graphText(true), GraphsTextParser::parse(model.graph().graphText(true)).graphText(true));

  GraphsGraph graph = model.applying({M::Weight{"e1", "0.5"}});
  EXPECT_EQ(graph.edges[0].weight, "1/2");
  EXPECT_EQ(graph.edges[0].weightSource, "1/2");
  graph = model.applying({M::Routing{"e1", "straight"}});
  EXPECT_EQ(graph.edges[0].routing, "straight");
  EXPECT_EQ(model.routingLabel(graph.edges[0]), "straight");
  // An unknown routing name clears the setting, which means automatic routing.
  graph = model.applying({M::Routing{"e1", "curved"}});
  EXPECT_FALSE(graph.edges[0].routing);
  // Routing is set again so that the next step can show it being dropped when the edge turns into
  // a self-loop.
  model.applying({M::Routing{"e1", "straight"}});
  graph = model.applying({M::Endpoints{"e1", "n1", "n1"}});
  EXPECT_FALSE(graph.edges[0].routing);
  EXPECT_EQ(model.applying({M::Routing{"e1", "straight"}}), graph) << "a self-loop keeps automatic routing";
  graph = model.applying({M::DeleteNode{"n2"}});
  EXPECT_EQ(graph.nodes.size(), 2u);
  // Deleting n2 takes the edge b-c with it. The other edge survives because it became a loop on n1
  // above.
  EXPECT_EQ(graph.edges.size(), 1u);
  EXPECT_EQ(model.applying({M::Mode{"sideways"}}).mode, "undirected");
}

TEST(GraphsGraphModel, ParameterWeights) {
  GraphsGraph graph = GraphsTextParser::parse("undirected\ncartesian\nparam p 1/3\nparam q 1\nnode a 0 0\nnode b 1 0\nnode c 2 0\nnode d 3 0");
  // The weight 9 is a marker: where it remains, the expression beside it was not evaluated.
  graph.edges = {{"e1", "n1", "n2", "9", "p", {}, {}},
                 {"e2", "n2", "n3", "9", "1-p", {}, {}},
                 {"e3", "n3", "n4", "9", "2p", {}, {}},
                 {"e4", "n4", "n1", "9", "q", {}, {}}};
  // The value is set after parsing, so q holds a fraction that can't be evaluated.
  graph.parameters[1].value = "1/0";
  GraphsGraphModel model(graph, 1);
  const auto weights = [](const GraphsGraph& g) {
    std::vector<std::string> texts;
    for (const GraphsEdge& edge : g.edges) texts.push_back(edge.weight);
    return texts;
  };
  // With p at 1/3, 1-p gives 2/3. The form 2p isn't evaluated and q has no usable value, so both
  // keep 9.
  EXPECT_EQ(weights(model.normalizedGraph()), (std::vector<std::string>{"1/3", "2/3", "9", "9"}));
  // normalizedGraph returns a result of its own and leaves the model's weights alone, unlike
  // normalizeWeights below.
  EXPECT_EQ(weights(model.graph()), (std::vector<std::string>{"9", "9", "9", "9"}));
  // The given value overrides the graph's 1/3 for p, so the first two weights become 1/4 and 3/4.
  model.normalizeWeights({{"p", "1/4"}});
  EXPECT_EQ(weights(model.graph()), (std::vector<std::string>{"1/4", "3/4", "9", "9"}));
}

TEST(GraphsGraphModel, MutationsFromJSON) {
  EXPECT_EQ(GraphsMutation::fromJSON("weight", ChainValue::parse(R"({"id":"e1","weight":"1/2"})")), (GraphsMutation{M::Weight{"e1", "1/2"}}));
  EXPECT_EQ(GraphsMutation::fromJSON("deleteEdge", ChainValue::parse("[1]")), (GraphsMutation{M::DeleteEdge{""}}));
  // The coordinate is text, not a number. It is read as NaN and not converted to 1, so the mistake
  // stays visible to later code.
  const GraphsMutation move = GraphsMutation::fromJSON("moveNode", ChainValue::parse(R"({"id":"n1","x":"1"})"));
  EXPECT_TRUE(std::isnan(std::get<M::MoveNode>(move.edit).point.x));
  try {
    GraphsMutation::fromJSON("resize", ChainValue());
    FAIL();
  } catch (const ChainGraphError& error) {
    EXPECT_EQ(error.message(), "Unsupported Graphs edit.");
  }
}

}  // namespace
}  // namespace graphs_graph_model_test
