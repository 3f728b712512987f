// The graph argument reader and the graph operation family, called through the dispatcher.

#include <gtest/gtest.h>

#include "compatibility/graph_compat.hpp"
#include "support.hpp"

namespace {

using namespace test_support;

t node(const char* id) { return Obj({{"id", S(id)}}); }
t edge(const char* id, const char* from, const char* to, t weight) {
  return Obj({{"id", S(id)}, {"from", S(from)}, {"to", S(to)}, {"weight", std::move(weight)}});
}
t graph(std::vector<t> nodes, std::vector<t> edges, const char* mode = "directed") {
  return Obj({{"nodes", Canonical_value::Array{std::move(nodes)}},
              {"edges", Canonical_value::Array{std::move(edges)}},
              {"mode", S(mode)}});
}

const std::string build = "MarkovChainAnalysis.buildTransitionMatrix";
const std::string effective = "MarkovChainAnalysis.effectiveEdgeWeightRational";
const std::string invalid = "MarkovChainAnalysis.invalidProbabilityNodes";
const std::string outgoing = "MarkovChainAnalysis.outgoingProbabilitySum";
const std::string zero = "MarkovChainAnalysis.zeroProbabilityEdgeGroups";

TEST(GraphOperations, FamilyAnswers) {
  t ab = graph({node("a"), node("b")}, {edge("e1", "a", "b", S("1/2")), edge("e2", "a", "a", S("1/2")),
                                         edge("e3", "b", "a", S("1"))});
  t short_b = graph({node("a"), node("b")}, {edge("e1", "a", "b", S("1/2")), edge("e2", "a", "a", S("1/2")),
                                              edge("e3", "b", "a", S("1/2"))});
  t uniform = graph({Obj({{"id", S("a")}, {"uniform", S("false")}}), node("b"), node("c")},
                    {edge("x", "a", "a", S("5")), edge("y", "a", "b", U()), edge("z", "a", "c", S("0")),
                     edge("w", "b", "a", S("1")), edge("v", "c", "a", S("1"))});
  t numeric_id = graph({Obj({{"id", Num("1")}})}, {});
  struct Case { std::string op; std::vector<t> args; std::string expected; };
  for (const auto& c : std::vector<Case>{
           {build, {Obj({})}, "{ok:false,matrix:[]}"},
           {invalid, {Obj({})}, "[]"},
           {zero, {Obj({})}, "[]"},
           {build, {ab}, "{ok:true,matrix:[[1/2,1/2],[1,0]]}"},
           {build, {short_b}, "{ok:false,matrix:[[1/2,1/2],[1/2,0]]}"},
           {invalid, {short_b}, "[{id:\"b\"}]"},
           {invalid, {graph({node("a"), node("b")}, {edge("e", "a", "a", S("1"))})}, "[{id:\"b\"}]"},
           {build, {uniform}, "{ok:true,matrix:[[1/3,1/3,1/3],[1,0,0],[1,0,0]]}"},
           {build, {graph({node("a"), node("a")}, {})}, "{ok:false,matrix:[]}"},
           {build, {graph({node("a")}, {edge("e", "a", "zz", S("1"))})}, "{ok:false,matrix:[]}"},
           {build, {graph({node("a"), node("b")}, {edge("e", "a", "b", S("1/4")), edge("f", "a", "b", S("1/4"))})},
            "{ok:false,matrix:[[0,1/2],[0,0]]}"},
           {build, {numeric_id}, "{ok:false,matrix:[]}"},
           {effective, {ab, Obj({{"from", S("a")}, {"weight", S("1/3")}})}, "1/3"},
           {effective, {uniform, Obj({{"from", S("a")}, {"weight", S("7")}})}, "1/3"},
           {effective, {numeric_id, Obj({{"from", Num("1")}, {"weight", S("1/3")}})}, "1/3"},
           {effective, {numeric_id, Obj({{"from", S("1")}, {"weight", S("1/3")}})},
            "TypeError: Edge must have a valid probability weight and source node."},
           {effective, {graph({Obj({})}, {}), Obj({{"weight", S("1/5")}})}, "1/5"},
           {effective, {ab, Obj({{"from", S("zz")}, {"weight", S("1/3")}})},
            "TypeError: Edge must have a valid probability weight and source node."},
           {effective, {ab, Obj({{"from", S("a")}, {"weight", N()}})}, "0"},
           {outgoing, {ab, S("a")}, "1"},
           {outgoing, {ab, S("c")}, "0"},
           {outgoing, {graph({node("1")}, {edge("e", "1", "1", S("1"))}), Num("1")}, "0"},
           {outgoing, {graph({node("a")}, {edge("e", "a", "a", S("x"))}), S("a")},
            "TypeError: Outgoing edges must have valid probability weights and source nodes."},
           {zero, {graph({node("a"), node("b")}, {edge("e1", "a", "b", S("0")), edge("e2", "b", "a", S("0"))}, "undirected")},
            "[{edgeIds:[\"e1\",\"e2\"]}]"},
           {zero, {graph({node("a"), node("b")}, {edge("e1", "a", "b", S("0")), edge("e2", "b", "a", S("1"))}, "undirected")},
            "[]"},
           {zero, {graph({node("a"), node("b")}, {edge("e1", "a", "b", S("0"))}, "undirected")}, "[{edgeIds:[\"e1\"]}]"},
           {zero, {graph({node("a")}, {edge("e3", "a", "a", S("0"))}, "undirected")}, "[{edgeIds:[\"e3\"]}]"},
           {zero, {graph({node("a"), node("b")}, {Obj({{"from", S("a")}, {"to", S("b")}, {"weight", S("0")}}),
                                                   Obj({{"from", S("b")}, {"to", S("a")}, {"weight", S("0")}})}, "undirected")},
            "[{edgeIds:[undefined]}]"},
           {zero, {graph({node("a"), node("b")}, {edge("e1", "a", "b", S("0")), edge("e2", "b", "a", S("0"))})},
            "[{edgeIds:[\"e1\"]},{edgeIds:[\"e2\"]}]"},
           {zero, {graph({node("a"), node("b")}, {edge("e1", "a", "b", S("0")), edge("e2", "b", "a", S("0"))}, "Undirected")},
            "[{edgeIds:[\"e1\"]},{edgeIds:[\"e2\"]}]"},
       }) {
    EXPECT_EQ(call(c.op, c.args), c.expected) << c.op << " " << show(c.args[0]);
  }
  try {
    Graph_compat::invoke("MarkovChainAnalysis.nope", {});
    FAIL();
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown Stage-2 graph operation: MarkovChainAnalysis.nope");
  }
}

TEST(GraphArguments, ValueTests) {
  for (const auto& v : {B(true), S("x"), Num("Infinity"), Num("-1"), Z("3"), Q("0"), Arr({}), Obj({})})
    EXPECT_TRUE(Graph_compat::truthy(v)) << show(v);
  for (const auto& v : {U(), N(), B(false), S(""), Num("NaN"), Num("-0"), Num("0"), Z("0")})
    EXPECT_FALSE(Graph_compat::truthy(v)) << show(v);
  struct Case { t a, b; bool equal; };
  for (const auto& c : std::vector<Case>{{N(), N(), true}, {U(), U(), true}, {N(), U(), false},
                                         {Num("1"), S("1"), false}, {Num("-0"), Num("0"), true},
                                         {Num("NaN"), Num("NaN"), false}, {Z("2"), Z("2"), true},
                                         {Q("1/2"), Q("1/2"), false}, {Arr({}), Arr({}), false},
                                         {S("a"), S("a"), true}, {B(true), B(true), true}}) {
    EXPECT_EQ(Graph_compat::strict_equal(c.a, c.b), c.equal) << show(c.a) << " " << show(c.b);
  }
  EXPECT_EQ(Graph_compat::mode_of_graph(Obj({{"mode", S("Undirected")}})), Raw_graph::mode::other("Undirected"));
  EXPECT_EQ(Graph_compat::mode_of_graph(Obj({{"mode", Num("1")}})), Raw_graph::mode::other(""));
}

TEST(GraphArguments, BuildKeepsRawRecordsAndValidates) {
  t g = graph({Obj({{"id", S("a")}, {"name", S("Alpha")}}), node("b")},
              {Obj({{"from", S("a")}, {"to", S("b")}, {"weight", N()}}), edge("e", "a", "a", S("1")),
               Obj({{"id", Num("7")}, {"from", S("b")}, {"to", S("a")}})});
  auto built = Graph_compat::build(g);
  ASSERT_TRUE(built.ok());
  auto edges = Raw_graph::edges(built.value().raw);
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(edges[0].weight, "null");
  EXPECT_EQ(edges[2].weight, "0");
  EXPECT_FALSE(edges[2].id.has_value());
  EXPECT_EQ(edges[1].id, "e");
  EXPECT_EQ(Raw_graph::nodes(built.value().raw)[0].name, "Alpha");
  EXPECT_FALSE(built.value().stochastic);
  EXPECT_FALSE(Graph_compat::validated_chain_of_graph(g).ok());

  auto chain = Graph_compat::validated_chain_of_graph(
      graph({node("a"), node("b")}, {edge("e1", "a", "b", S("1")), edge("e2", "b", "a", S("0.5")), edge("e3", "b", "b", S("1/2"))}));
  ASSERT_TRUE(chain.ok());
  EXPECT_EQ(Validated_chain::state_count(chain.value()), 2u);
  EXPECT_FALSE(Graph_compat::validated_chain_of_graph(Obj({{"nodes", S("x")}})).ok());
}

}  // namespace
