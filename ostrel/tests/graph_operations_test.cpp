// The graph argument reader and the graph operation family, called through the dispatcher.

#include <gtest/gtest.h>

#include "compatibility/graph_compat.hpp"
#include "support.hpp"

namespace graph_operations_test {
namespace {

using namespace test_support;

// Holds an id and nothing else; cases that need a name, a uniform flag or a numeric id build the
// object by hand.
t node(const char* id) { return Obj({{"id", S(id)}}); }
// Takes the weight as a ready value, not as text, so that a case can pass U() as well as a string.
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
  // Row b sums to 1/2 here. Build still hands back the matrix, but with ok:false, and the
  // invalid-node query names b.
  t short_b = graph({node("a"), node("b")}, {edge("e1", "a", "b", S("1/2")), edge("e2", "a", "a", S("1/2")),
                                              edge("e3", "b", "a", S("1/2"))});
  // The flag is the string "false", which is truthy, so a counts as uniform: its three outgoing
  // edges weigh 1/3 each, and the stored 5, undefined and 0 are passed over. An edge from a that
  // claims 7 weighs 1/3 for the same reason.
  t uniform = graph({Obj({{"id", S("a")}, {"uniform", S("false")}}), node("b"), node("c")},
                    {edge("x", "a", "a", S("5")), edge("y", "a", "b", U()), edge("z", "a", "c", S("0")),
                     edge("w", "b", "a", S("1")), edge("v", "c", "a", S("1"))});
  // Build refuses an id that is not a string and answers with an empty matrix, yet the
  // effective-weight query finds this node from the number 1. The string "1" does not find it,
  // since ids are matched without conversion.
  t numeric_id = graph({Obj({{"id", Num("1")}})}, {});
  // A raised error is expected as its name and message. Each case needs at least one argument,
  // because the failure message prints args[0] unchecked.
  struct Case { std::string op; std::vector<t> args; std::string expected; };
  // Duplicate node ids or an edge to an unknown node empty the matrix, whereas a wrong row sum
  // keeps it. Parallel edges add up: 1/4 and 1/4 give 1/2. In an undirected graph both directions
  // between a and b form one group, reported when both weigh zero; a weight of 1 on either drops
  // it. Two edges without ids leave a single undefined in the list. The spelling "Undirected" does
  // not count as undirected, so there the two directions stay separate groups.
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
  // Calls the family directly, because the dispatcher turns away unknown names with a message of
  // its own. Reaching FAIL means that nothing was raised.
  try {
    Graph_compat::invoke("MarkovChainAnalysis.nope", {});
    FAIL();
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown Stage-2 graph operation: MarkovChainAnalysis.nope");
  }
}

TEST(GraphArguments, ValueTests) {
  // The rational zero made with Q is truthy, as are the empty array and object, while the integer
  // zero made with Z is falsy in the next list.
  for (const auto& v : {B(true), S("x"), Num("Infinity"), Num("-1"), Z("3"), Q("0"), Arr({}), Obj({})})
    EXPECT_TRUE(Graph_compat::truthy(v)) << show(v);
  for (const auto& v : {U(), N(), B(false), S(""), Num("NaN"), Num("-0"), Num("0"), Z("0")})
    EXPECT_FALSE(Graph_compat::truthy(v)) << show(v);
  struct Case { t a, b; bool equal; };
  // Numbers compare as in JavaScript: NaN differs from itself and -0 equals 0. Integers made with
  // Z are equal by value, but two separately made rationals of 1/2, or two empty arrays, are not.
  for (const auto& c : std::vector<Case>{{N(), N(), true}, {U(), U(), true}, {N(), U(), false},
                                         {Num("1"), S("1"), false}, {Num("-0"), Num("0"), true},
                                         {Num("NaN"), Num("NaN"), false}, {Z("2"), Z("2"), true},
                                         {Q("1/2"), Q("1/2"), false}, {Arr({}), Arr({}), false},
                                         {S("a"), S("a"), true}, {B(true), B(true), true}}) {
    EXPECT_EQ(Graph_compat::strict_equal(c.a, c.b), c.equal) << show(c.a) << " " << show(c.b);
  }
  // An unrecognised mode is kept as text, case included; one that is not a string becomes the
  // empty text instead of an error.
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
  // A null weight survives as the text null, while an absent one reads as 0.
  EXPECT_EQ(edges[0].weight, "null");
  EXPECT_EQ(edges[2].weight, "0");
  // The id 7 is a number, so it is dropped rather than turned into text.
  EXPECT_FALSE(edges[2].id.has_value());
  EXPECT_EQ(edges[1].id, "e");
  EXPECT_EQ(Raw_graph::nodes(built.value().raw)[0].name, "Alpha");
  // The one edge out of b has no weight and reads as 0, so row b sums to 0. Build succeeds on such
  // a graph and records the fact; asking for a chain fails.
  EXPECT_FALSE(built.value().stochastic);
  EXPECT_FALSE(Graph_compat::validated_chain_of_graph(g).ok());

  auto chain = Graph_compat::validated_chain_of_graph(
      graph({node("a"), node("b")}, {edge("e1", "a", "b", S("1")), edge("e2", "b", "a", S("0.5")), edge("e3", "b", "b", S("1/2"))}));
  ASSERT_TRUE(chain.ok());
  EXPECT_EQ(Validated_chain::state_count(chain.value()), 2u);
  EXPECT_FALSE(Graph_compat::validated_chain_of_graph(Obj({{"nodes", S("x")}})).ok());
}

// The chain of a graph reuses the build's matrix; it must be the chain its raw graph makes.
TEST(GraphArguments, ChainOfGraphIsTheChainOfItsRawGraph) {
  // The rows follow different rules: a is uniform, so 5 and 0 both become 1/2; b sends 1/4 + 0.25
  // to c over parallel edges and 1/2 to itself; c has one edge of weight 1 and one of weight 0.
  t g = graph({Obj({{"id", S("a")}, {"uniform", B(true)}}), node("b"), node("c")},
              {edge("e1", "a", "b", S("5")), edge("e2", "a", "c", S("0")), edge("e3", "b", "c", S("1/4")),
               edge("e4", "b", "c", S("0.25")), edge("e5", "b", "b", S("1/2")), edge("e6", "c", "a", S("1")),
               edge("e7", "c", "b", S("0"))});
  auto built = Graph_compat::build(g);
  ASSERT_TRUE(built.ok());
  // The reference route: it starts from the raw records and is not given the matrix that the build
  // already holds.
  auto direct = Validated_chain::create(built.value().raw);
  auto chain = Graph_compat::validated_chain_of_graph(g);
  ASSERT_TRUE(direct.ok());
  ASSERT_TRUE(chain.ok());
  const Exact_matrix::t& m = Validated_chain::matrix(chain.value());
  const Exact_matrix::t& expected = Validated_chain::matrix(direct.value());
  ASSERT_EQ(m.order(), 3u);
  EXPECT_EQ(m.nonzero_count(), expected.nonzero_count());
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(m.at(i, j), expected.at(i, j)) << i << "," << j;
  EXPECT_EQ(Exact_rational::to_weight_text(m.at(0, 2)), "1/2");  // uniform: 1/2 whatever the weight says
  EXPECT_EQ(Exact_rational::to_weight_text(m.at(1, 2)), "1/2");  // parallel edges add up
  EXPECT_TRUE(Exact_rational::is_zero(m.at(2, 1)));
  // Asks for the same object, not an equal one: the stochastic matrix has to be the chain's own
  // and not a copy.
  EXPECT_TRUE(Validated_chain::stochastic_matrix(chain.value()).same_object(m));
  EXPECT_EQ(Validated_chain::topology(chain.value()).successors(),
            Validated_chain::topology(direct.value()).successors());
  EXPECT_EQ(Validated_chain::state_ids(chain.value()), Validated_chain::state_ids(direct.value()));
  EXPECT_EQ(Validated_chain::index_of(chain.value(), State_id::of_string_exn("c")), 2u);
  // Adding up parallel edges concerns the matrix alone; the raw graph keeps e3 and e4 apart and e7
  // with its zero.
  EXPECT_EQ(Raw_graph::edges(Validated_chain::raw_graph(chain.value())).size(), 7u);

  // A row that does not sum to one makes no chain, though every edge is valid.
  EXPECT_FALSE(Graph_compat::validated_chain_of_graph(
                   graph({node("a")}, {edge("e1", "a", "a", S("1/2")), edge("e2", "a", "a", S("1/4"))}))
                   .ok());
}

}  // namespace
}  // namespace graph_operations_test
