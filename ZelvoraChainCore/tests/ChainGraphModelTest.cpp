/*
 * Drives the graph model through its edits, from JSON arguments to the changed graph or the
 * refusal message. The helpers form one path: text builds a starting graph, edit decodes an
 * operation and its arguments into a mutation, and applied or refusal runs it with a fixed time.
 * Tests that need state to last between edits, such as naming or the edge counter, keep a
 * ChainGraphModel instead. Parsed nodes and edges get the ids n1, n2 and e1, e2 in source order,
 * which the JSON arguments rely on.
 */
#include <gtest/gtest.h>

#include "Chain/ChainGraphModel.hpp"
#include "Chain/ChainTextParser.hpp"

namespace chain_graph_model_test {
namespace {

// Generated ids contain this time in milliseconds, so a fixed value makes them predictable, as in
// "e" + now + "2".
constexpr std::int64_t now = 1700000000000;

ChainMutation edit(std::string_view operation, const std::string& arguments) {
  return ChainMutation::fromJSON(operation, ChainValue::parse(arguments));
}

ChainGraph applied(const ChainGraph& graph, std::string_view operation, const std::string& arguments) {
  return ChainGraphModel::applying(graph, edit(operation, arguments), now);
}

// Returns the message of the refused edit, or an empty string if the edit went through, so
// expecting "" asserts success. Decoding happens inside the try as well, so an unknown operation
// would also be reported as a message.
std::string refusal(const ChainGraph& graph, std::string_view operation, const std::string& arguments) {
  try {
    ChainGraphModel::applying(graph, edit(operation, arguments), now);
  } catch (const ChainGraphError& error) {
    return error.message();
  }
  return "";
}

ChainGraph text(const std::string& source) { return ChainTextParser::parse(source); }

// Shared by many tests without copying, since an edit returns a new graph and leaves this one
// alone.
const ChainGraph twoNodes = text("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A B 1/2");

TEST(ChainMutation, Decoding) {
  EXPECT_EQ(edit("weight", "{\"id\":\"e1\",\"weight\":\"1/3\"}"), (ChainMutation{ChainMutation::Weight{"e1", "1/3"}}));
  // Arguments of the wrong JSON type do not fail while decoding. A numeric weight becomes empty
  // text, which the model refuses later.
  EXPECT_EQ(edit("weight", "{\"id\":\"e1\",\"weight\":0.5}"), (ChainMutation{ChainMutation::Weight{"e1", ""}}));
  EXPECT_EQ(edit("uniform", "[1]"), (ChainMutation{ChainMutation::Uniform{"", false}}));
  EXPECT_EQ(edit("addNode", "{\"x\":1.5,\"y\":-0}"), (ChainMutation{ChainMutation::AddNode{{1.5, 0}}}));
  EXPECT_NE(edit("addNode", "{\"x\":\"1\",\"y\":0}"), edit("addNode", "{\"x\":\"1\",\"y\":0}"));  // NaN equals nothing
  // Names compare by canonical equivalence: a precomposed é equals an e followed by a combining
  // accent, although the bytes differ.
  EXPECT_EQ((ChainMutation{ChainMutation::RenameNode{"n1", "\xC3\xA9"}}), (ChainMutation{ChainMutation::RenameNode{"n1", "e\xCC\x81"}}));
  // Equality covers the kind of edit too, not just the id it carries.
  EXPECT_NE((ChainMutation{ChainMutation::DeleteNode{"n1"}}), (ChainMutation{ChainMutation::DeleteEdge{"n1"}}));
  for (const char* unknown : {"AddNode", "rename", ""}) {
    try {
      edit(unknown, "{}");
      FAIL() << unknown;
    } catch (const ChainGraphError& error) {
      EXPECT_EQ(error.message(), "Unsupported native Chain edit.");
    }
  }
}

TEST(ChainGraphModel, Refusals) {
  const ChainGraph polar = text("directed\npolar 4\nnode A 1 0");
  struct Row { const ChainGraph* graph; const char* operation; const char* arguments; const char* message; };
  // Some rows fix the order of the checks. 1.0000000001 is no integer, yet it is reported as
  // occupied because it lies within tolerance of the node at 1. A missing edge is reported before
  // a bad weight or a missing endpoint. 9007199254740992 is 2^53, one past the largest safe
  // integer.
  const Row rows[] = {
      {&twoNodes, "mode", "{\"mode\":\"sideways\"}", "Invalid Chain type."},
      {&twoNodes, "addNode", "{\"x\":\"1\",\"y\":0}", "Node coordinates must be finite."},
      {&twoNodes, "addNode", "{\"y\":0}", "Node coordinates must be finite."},
      {&twoNodes, "addNode", "{\"x\":1e400,\"y\":0}", "Node coordinates must be finite."},
      {&twoNodes, "addNode", "{\"x\":1.0000000001,\"y\":0}", "A node already occupies that coordinate."},
      {&twoNodes, "addNode", "{\"x\":1.5,\"y\":2}", "Cartesian node coordinates must be safe integers."},
      {&twoNodes, "addNode", "{\"x\":9007199254740992,\"y\":2}", "Cartesian node coordinates must be safe integers."},
      {&polar, "addNode", "{\"x\":1.0000000001,\"y\":0}", "A node already occupies that coordinate."},
      {&twoNodes, "addEdge", "{\"from\":\"n1\",\"to\":\"n9\"}", "The selected node no longer exists."},
      {&twoNodes, "addEdge", "{\"from\":\"n1\",\"to\":\"n2\"}", "That edge already exists."},
      {&twoNodes, "renameNode", "{\"id\":\"n1\",\"name\":\" B \"}", "Node names must be unique."},
      {&twoNodes, "renameNode", "{\"id\":\"x\",\"name\":\"C\"}", "The selected node no longer exists."},
      {&twoNodes, "uniform", "{\"id\":\"x\",\"uniform\":true}", "The selected node no longer exists."},
      {&twoNodes, "deleteNode", "{\"id\":\"x\"}", "The selected node no longer exists."},
      {&twoNodes, "deleteEdge", "{\"id\":\"x\"}", "The selected edge no longer exists."},
      {&twoNodes, "weight", "{\"id\":\"e1\",\"weight\":\"1.5\"}", "Use a decimal or fraction from 0 to 1."},
      {&twoNodes, "weight", "{\"id\":\"e1\",\"weight\":\"\"}", "Use a decimal or fraction from 0 to 1."},
      {&twoNodes, "weight", "{\"id\":\"e1\",\"weight\":0.5}", "Use a decimal or fraction from 0 to 1."},
      {&twoNodes, "weight", "{\"id\":\"x\",\"weight\":\"1.5\"}", "The selected edge no longer exists."},
      {&twoNodes, "routing", "{\"id\":\"e1\",\"routing\":\"curved\"}", "Invalid edge routing preference."},
      {&twoNodes, "endpoints", "{\"id\":\"x\",\"from\":\"q\",\"to\":\"n2\"}", "The selected edge no longer exists."},
      {&twoNodes, "endpoints", "{\"id\":\"e1\",\"from\":\"q\",\"to\":\"n2\"}", "The selected node no longer exists."},
      {&twoNodes, "moveNode", "{\"id\":\"n1\",\"x\":null,\"y\":1}", "Node coordinates must be finite."},
      {&twoNodes, "moveNode", "{\"id\":\"n7\",\"x\":0,\"y\":1}", "The selected node no longer exists."},
  };
  for (const Row& row : rows) EXPECT_EQ(refusal(*row.graph, row.operation, row.arguments), row.message) << row.operation << row.arguments;
  // The integer rule holds for Cartesian grids only; the same point is accepted on a polar one.
  EXPECT_EQ(refusal(polar, "addNode", "{\"x\":1.5,\"y\":2}"), "");
}

TEST(ChainGraphModel, ModeSwitchAddsAndRemovesGeneratedEdges) {
  const ChainGraph undirected = applied(twoNodes, "mode", "{\"mode\":\"undirected\"}");
  ASSERT_EQ(undirected.edges.size(), 2u);
  const ChainEdge& reverse = undirected.edges[1];
  // The parsed edge used number 1, so the generated reverse takes number 2 after the time.
  EXPECT_EQ(reverse.id, "e" + std::to_string(now) + "2");
  EXPECT_EQ(reverse.from, "n2");
  EXPECT_EQ(reverse.weight, "0");
  EXPECT_EQ(reverse.generatedByUndirectedMode, true);
  // The generated flag is what lets the switch back drop the reverse and restore the original edge
  // list.
  const ChainGraph back = applied(undirected, "mode", "{\"mode\":\"directed\"}");
  EXPECT_EQ(back.edges, twoNodes.edges);

  // The reverse edge starts at B. A uniform node's outgoing edges carry no weight of their own, so
  // this one gets none instead of "0".
  ChainGraph uniformTarget = twoNodes;
  uniformTarget.nodes[1].uniform = true;
  EXPECT_FALSE(applied(uniformTarget, "mode", "{\"mode\":\"undirected\"}").edges[1].weight);
}

TEST(ChainGraphModel, UndirectedCompletionRouting) {
  // Of the four edges only A to B lacks a partner: B to C and C to B already pair up, and a loop
  // needs no reverse. One edge is therefore added, making five.
  ChainGraph g = text("directed\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B straight\nedge B C\nedge C B straight\nedge A A");
  const ChainGraph u = applied(g, "mode", "{\"mode\":\"undirected\"}");
  ASSERT_EQ(u.edges.size(), 5u);
  EXPECT_EQ(u.edges[4].from, "n2");
  EXPECT_EQ(u.edges[4].to, "n1");
  EXPECT_EQ(u.edges[4].routing, "straight");
  EXPECT_EQ(u.edges[1].routing, "straight");  // B to C takes the straight of C to B
  EXPECT_EQ(u.edges[2].routing, "straight");
}

TEST(ChainGraphModel, AddNodeNaming) {
  const ChainGraph named = text("directed\ncartesian\nnode S1 0 0\nnode S2 1 0");
  ChainGraphModel model(named, now);
  const ChainGraph first = model.apply(edit("addNode", "{\"x\":5,\"y\":5}"));
  EXPECT_EQ(first.nodes.back().name, "S3");
  EXPECT_EQ(first.nodes.back().id, "n" + std::to_string(now) + "3");
  EXPECT_EQ(model.nodeNaming().nextNumber, 4);
  EXPECT_EQ(model.nodeNaming().generated, std::vector<std::int64_t>{3});
  EXPECT_FALSE(first.nodeNaming);  // the model's naming is its own

  const ChainGraph withS3 = text("directed\ncartesian\nnode S1 0 0\nnode S2 1 0\nnode S3 2 0");
  ChainGraph taken = withS3;
  taken.nodes.pop_back();
  taken.nodes.push_back({"n3", "S3", 2, 0, false, {}});
  ChainGraphModel other(taken, now);
  // S3 is already taken in this graph, so the new node becomes S4 and the counter moves to 5.
  other.apply(edit("addNode", "{\"x\":7,\"y\":7}"));
  EXPECT_EQ(other.graph().nodes.back().name, "S4");
  EXPECT_EQ(other.nodeNaming().nextNumber, 5);

  // Separate edits from the graph alone never repeat a name.
  const ChainGraph once = applied(named, "addNode", "{\"x\":5,\"y\":5}");
  const ChainGraph twice = applied(once, "addNode", "{\"x\":6,\"y\":5}");
  EXPECT_EQ(twice.nodes[2].name, "S3");
  EXPECT_EQ(twice.nodes[3].name, "S4");
}

TEST(ChainGraphModel, NodeEdits) {
  // A blank name is not refused but leaves the graph as it was. A name equal to the node's own
  // after trimming does not count as a duplicate.
  EXPECT_EQ(applied(twoNodes, "renameNode", "{\"id\":\"n1\",\"name\":\"  \"}"), twoNodes);
  EXPECT_EQ(applied(twoNodes, "renameNode", "{\"id\":\"n1\",\"name\":\" A \"}"), twoNodes);
  EXPECT_EQ(applied(twoNodes, "renameNode", "{\"id\":\"n1\",\"name\":\" C\\t\"}").nodes[0].name, "C");

  const ChainGraph h = text("directed\ncartesian\nparam p 1/2\nnode A 0 0\nnode B 1 0\nedge A B 1/2\nedge A A p\nedge B A 1/3");
  // Turning uniform on clears weight and expression on the edges leaving A, including its loop.
  // The edge arriving from B keeps 1/3.
  const ChainGraph uniform = applied(h, "uniform", "{\"id\":\"n1\",\"uniform\":true}");
  EXPECT_TRUE(uniform.nodes[0].uniform);
  EXPECT_FALSE(uniform.edges[0].weight);
  EXPECT_FALSE(uniform.edges[1].weight);
  EXPECT_FALSE(uniform.edges[1].weightExpression);
  EXPECT_EQ(uniform.edges[2].weight, "1/3");

  // Edges at either end of the deleted node go with it, so just the loop on A remains, still under
  // its old id.
  const ChainGraph deleted = applied(h, "deleteNode", "{\"id\":\"n2\"}");
  EXPECT_EQ(deleted.nodes.size(), 1u);
  ASSERT_EQ(deleted.edges.size(), 1u);
  EXPECT_EQ(deleted.edges[0].id, "e2");

  // A move accepts 0.25 on a Cartesian grid, where adding a node there would be refused.
  const ChainGraph moved = applied(h, "moveNode", "{\"id\":\"n2\",\"x\":0.25,\"y\":0}");
  EXPECT_EQ(moved.nodes[1].x, 0.25);
}

TEST(ChainGraphModel, EdgeEdits) {
  // Fractions are reduced, 2/4 to 1/2, while a decimal is only trimmed and keeps its digits, so
  // "0.50" does not become "0.5".
  const ChainGraph weighted = applied(twoNodes, "weight", "{\"id\":\"e1\",\"weight\":\"2/4\"}");
  EXPECT_EQ(weighted.edges[0].weight, "1/2");
  EXPECT_FALSE(weighted.edges[0].weightExpression);
  EXPECT_EQ(applied(twoNodes, "weight", "{\"id\":\"e1\",\"weight\":\" 0.50 \"}").edges[0].weight, "0.50");

  const ChainGraph straight = applied(twoNodes, "routing", "{\"id\":\"e1\",\"routing\":\"straight\"}");
  EXPECT_EQ(straight.edges[0].routing, "straight");
  // The automatic choice is stored as no routing value at all.
  EXPECT_FALSE(applied(straight, "routing", "{\"id\":\"e1\",\"routing\":\"auto\"}").edges[0].routing);

  const ChainGraph added = applied(twoNodes, "addEdge", "{\"from\":\"n2\",\"to\":\"n2\"}");
  ASSERT_EQ(added.edges.size(), 2u);
  EXPECT_EQ(added.edges[1].weight, "0");

  const ChainGraph u = text("undirected\ncartesian\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B straight");
  // Both pairs are present in both directions, which makes four edges. The last one lacks the
  // generated flag that a mode switch would set.
  const ChainGraph pair = applied(u, "addEdge", "{\"from\":\"n2\",\"to\":\"n3\"}");
  ASSERT_EQ(pair.edges.size(), 4u);
  EXPECT_FALSE(pair.edges[3].generatedByUndirectedMode);
  EXPECT_EQ(refusal(u, "addEdge", "{\"from\":\"n2\",\"to\":\"n1\"}"), "That edge already exists.");

  // A loop needs no partner, so the reverse edge disappears, and the straight preference is
  // cleared with it.
  const ChainGraph loop = applied(u, "endpoints", "{\"id\":\"e1\",\"from\":\"n3\",\"to\":\"n3\"}");
  ASSERT_EQ(loop.edges.size(), 1u);
  EXPECT_EQ(loop.edges[0].from, "n3");
  EXPECT_FALSE(loop.edges[0].routing);

  const ChainGraph moved = applied(u, "endpoints", "{\"id\":\"e1\",\"from\":\"n1\",\"to\":\"n3\"}");
  ASSERT_EQ(moved.edges.size(), 2u);
  EXPECT_EQ(moved.edges[1].from, "n3");
  EXPECT_EQ(moved.edges[1].to, "n1");
  // Swapping the ends of an edge is allowed: its own reverse does not count as an existing edge
  // here.
  EXPECT_EQ(refusal(u, "endpoints", "{\"id\":\"e1\",\"from\":\"n2\",\"to\":\"n1\"}"), "");

  const ChainGraph unpaired = applied(u, "deleteEdge", "{\"id\":\"e1\"}");
  EXPECT_TRUE(unpaired.edges.empty());
}

TEST(ChainGraphModel, ParameterWeightsResolve) {
  ChainGraph g = text("directed\ncartesian\nparam p 1/4\nnode A 0 0\nnode B 1 0\nnode C 2 0\nedge A B 1-p\nedge A C p\nedge B C 1/2");
  g.edges[2].weightExpression = "2*p";
  g.parameters[0].value = "1/5";
  // Even an edit that touches no weight resolves the expressions again. With p now 1/5, 1-p
  // becomes 4/5 and p becomes 1/5.
  const ChainGraph moved = applied(g, "moveNode", "{\"id\":\"n3\",\"x\":3,\"y\":0}");
  EXPECT_EQ(moved.edges[0].weight, "4/5");
  EXPECT_EQ(moved.edges[1].weight, "1/5");
  EXPECT_EQ(moved.edges[2].weight, "1/2");  // only letter and complement forms are resolved
  ChainGraph overridden = g;
  // Values passed in win over the graph's own parameters: p is stored as 1/5, but 0.5 is used, so
  // 1-p gives 1/2.
  overridden.resolveParameterWeights({{"p", "0.5"}});
  EXPECT_EQ(overridden.edges[0].weight, "1/2");
}

TEST(ChainGraphModel, NamingValidation) {
  const std::vector<ChainNode> nodes = {{"n1", "S2", 0, 0, false, {}}, {"n2", "S3", 1, 0, false, {}}};
  const ChainNodeNaming good{1, 4, {2, 3}, {}};
  EXPECT_TRUE(ChainNodeNaming::validated(good, nodes));
  // Each value breaks one rule: a base below 1, a next number below the base, a generated number
  // not below the next one, a repeated number, and 5, for which no node S5 exists.
  for (const ChainNodeNaming& bad : {ChainNodeNaming{0, 4, {}, {}}, ChainNodeNaming{3, 2, {}, {}}, ChainNodeNaming{1, 3, {3}, {}},
                                     ChainNodeNaming{1, 4, {2, 2}, {}}, ChainNodeNaming{1, 9, {5}, {}}})
    EXPECT_FALSE(ChainNodeNaming::validated(bad, nodes));
  EXPECT_EQ(ChainNodeNaming::fresh(nodes).baseNumber, 3);
  EXPECT_EQ(ChainNodeNaming::fresh(nodes, 7).nextNumber, 7);
  // Zero is no usable start, so the default of 3 for these two nodes applies, as if no number had
  // been given.
  EXPECT_EQ(ChainNodeNaming::fresh(nodes, 0).baseNumber, 3);

  ChainGraphModel model(ChainGraph{}, now);
  // Only the empty id is filled in, and the kept one uses up no number, so the counter moves from
  // 1 to 2.
  const auto ids = model.assigningEdgeIDs({{"keep", "a", "b", {}, {}, {}, {}, {}}, {"", "a", "b", {}, {}, {}, {}, {}}});
  EXPECT_EQ(ids[0].id, "keep");
  EXPECT_EQ(ids[1].id, "e" + std::to_string(now) + "1");
  EXPECT_EQ(model.nextEdgeNumber(), 2);
}

TEST(ChainGraphModel, KeptModelIsUnchangedByAFailedEdit) {
  ChainGraphModel model(twoNodes, now);
  model.apply(edit("addNode", "{\"x\":4,\"y\":4}"));
  const ChainGraph before = model.graph();
  const std::int64_t edgeNumber = model.nextEdgeNumber();
  // The refused edit brings a later time. Graph, edge counter and stored time must all stay as
  // they were, so nothing may be committed before the checks have passed.
  EXPECT_THROW(model.apply(edit("addEdge", "{\"from\":\"n1\",\"to\":\"n2\"}"), now + 5), ChainGraphError);
  EXPECT_EQ(model.graph(), before);
  EXPECT_EQ(model.nextEdgeNumber(), edgeNumber);
  EXPECT_EQ(model.timestampMilliseconds(), now);
}

}  // namespace
}  // namespace chain_graph_model_test
