/*
 * Checks the chain model layer by layer: state ids, raw graphs, topology, validated chains and
 * distributions. A raw graph stores whatever it is given; building a validated chain from it
 * checks ids, edges and row sums and yields the matrix and topology, which distributions then
 * evolve over. Failures that input can cause are mostly returned as results with a fixed message,
 * while bad positions in a topology or graph builder throw. States are positions in the lower
 * layers and ids in the outer ones, so many expectations depend on their order.
 */
#include <gtest/gtest.h>

#include "chain/distribution.hpp"
#include "chain/raw_graph.hpp"
#include "chain/state_id.hpp"
#include "chain/topology.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/invalid_argument.hpp"
#include "support/rationals.hpp"

namespace chain_model_test {
namespace {

using namespace test_support;
using Topology::adjacency_lists;
using Topology::state_list;

// Throws on an empty string, so test ids must be nonempty.
State_id::t id(const char* s) { return State_id::of_string_exn(s); }

TEST(StateId, NonemptyBytesInByteOrder) {
  EXPECT_FALSE(State_id::of_string("").has_value());
  EXPECT_EQ(State_id::to_string(*State_id::of_string(" ")), " ");
  try {
    State_id::of_string_exn("");
    // Reached just when nothing was thrown, which makes a missing exception a failure.
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "State IDs must be nonempty.");
  }
  // A prefix sorts before the longer id, and "B" (0x42) sorts before "a" (0x61), so the order is
  // by bytes and not alphabetical.
  EXPECT_LT(State_id::compare(id("ab"), id("abc")), 0);
  EXPECT_LT(State_id::compare(id("B"), id("a")), 0);
  EXPECT_GT(State_id::compare(id("\xc3\xa9"), id("z")), 0);  // bytes compare unsigned
  EXPECT_EQ(State_id::compare(id("x"), id("x")), 0);
}

TEST(RawGraph, HoldsItsOwnCopies) {
  std::vector<Raw_graph::node> nodes{{id("a"), "A", false}};
  std::vector<Raw_graph::edge> edges{{std::nullopt, id("a"), id("a"), "1", q("1")}};
  auto g = Raw_graph::create(nodes, edges, Raw_graph::mode::undirected());
  // Clearing the source vector after creation, and appending to the returned one below, must both
  // leave the graph with its one node.
  nodes.clear();
  auto copy = Raw_graph::nodes(g);
  copy.push_back({id("b"), std::nullopt, true});
  EXPECT_EQ(Raw_graph::nodes(g).size(), 1u);
  EXPECT_EQ(Raw_graph::edges(g).size(), 1u);
  EXPECT_EQ(Raw_graph::mode_of(g), Raw_graph::mode::undirected());
  // A raw graph may be empty; it is the validated chain that refuses one.
  EXPECT_TRUE(Raw_graph::nodes(Raw_graph::create({}, {}, Raw_graph::mode::other(""))).empty());
}

// The graph keeps its edges compactly; the records it hands back are the ones it was given, in
// their order: ids present, empty or absent, ends that name no node, a node id given twice,
// one weight text with different probabilities, parallel edges.
TEST(RawGraph, HandsBackItsEdgeRecords) {
  const std::vector<Raw_graph::node> nodes{{id("a"), "A", false}, {id("b"), std::nullopt, true}, {id("a"), "again", false}};
  // Weight text and probability are separate fields: the second edge reads "1" but has probability
  // 1/2. A compact store that derived one from the other, or shared a record per text, would hand
  // back wrong values here.
  const std::vector<Raw_graph::edge> edges{
      {"e1", id("a"), id("b"), "1/2", q("1/2")},
      {std::nullopt, id("b"), id("a"), "1", q("1/2")},
      {"", id("b"), id("b"), "1", q("1/2")},
      {"e4", id("a"), id("nowhere"), "1", q("1")},
      {"e5", id("elsewhere"), id("nowhere"), "0.5", q("1/2")},
      {"e1", id("a"), id("b"), "1/2", q("1/2")},
      {"e7", id("b"), id("b"), "x", q("0")},
  };
  const auto g = Raw_graph::create(nodes, edges, Raw_graph::mode::directed());
  ASSERT_EQ(g.edge_count(), edges.size());
  const auto back = Raw_graph::edges(g);
  ASSERT_EQ(back.size(), edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    // The same record is read through the full list and by position, so both ways must rebuild it
    // alike.
    for (const Raw_graph::edge& e : {back[k], g.edge_at(k)}) {
      EXPECT_EQ(e.id, edges[k].id) << k;
      EXPECT_EQ(e.from, edges[k].from) << k;
      EXPECT_EQ(e.to, edges[k].to) << k;
      EXPECT_EQ(e.weight, edges[k].weight) << k;
      EXPECT_EQ(e.probability, edges[k].probability) << k;
    }
  }
  EXPECT_EQ(Raw_graph::nodes(g)[2].name, "again");

  // Made edge by edge from the ends' positions, the same graph.
  Raw_graph::builder made(nodes, Raw_graph::mode::directed());
  // Ends are given as positions in nodes, so 0 and 1 stand for ids "a" and "b", matching the first
  // two edge records above.
  made.add("e1", 0, 1, "1/2", q("1/2"));
  made.add(std::nullopt, 1, 0, "1", q("1/2"));
  // finish is called on an rvalue, so the builder is given up here and should not be used
  // afterwards.
  const auto by_positions = std::move(made).finish();
  ASSERT_EQ(by_positions.edge_count(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(by_positions.edge_at(k).id, edges[k].id);
    EXPECT_EQ(by_positions.edge_at(k).from, edges[k].from);
    EXPECT_EQ(by_positions.edge_at(k).to, edges[k].to);
    EXPECT_EQ(by_positions.edge_at(k).probability, edges[k].probability);
  }
  Raw_graph::builder outside(nodes, Raw_graph::mode::directed());
  // Three nodes make 0 to 2 the valid positions. Unlike an edge record, whose end may name an
  // unknown id, a position must exist.
  EXPECT_THROW(outside.add(std::nullopt, 0, 3, "1", q("1")), std::out_of_range);
}

TEST(Topology, ComponentsClosedClassesAndPredecessors) {
  struct Case {
    adjacency_lists adjacency;
    std::vector<state_list> components;
    std::vector<state_list> closed;
    std::vector<std::size_t> component_of;
  };
  // The order of components and of their members is pinned. In the second case state 0 loops and
  // also leads to 1, so {1} is listed first and the states map to components {1, 0}. It alone is
  // closed, since 0 can leave its class. A state with no edges out, like 3 in the first case,
  // counts as closed.
  for (const auto& c : {
           Case{{{1}, {2}, {0}, {}}, {{2, 1, 0}, {3}}, {{2, 1, 0}, {3}}, {0, 0, 0, 1}},
           Case{{{0, 1}, {1}}, {{1}, {0}}, {{1}}, {1, 0}},
           Case{{}, {}, {}, {}},
       }) {
    auto t = Topology::of_adjacency(c.adjacency);
    EXPECT_EQ(Topology::components(t), c.components);
    EXPECT_EQ(Topology::closed_components(t), c.closed);
    EXPECT_EQ(Topology::component_by_state(t), c.component_of);
  }
  auto t = Topology::of_adjacency({{1, 2}, {2}, {0, 0}});
  // Parallel edges are kept: state 2 points to 0 twice, so 2 appears twice among the predecessors
  // of 0.
  EXPECT_EQ(Topology::reverse_adjacency(t), (adjacency_lists{{2, 2}, {0}, {0, 1}}));
  const auto out = Topology::out_neighbors(t, 1);
  EXPECT_EQ(state_list(out.begin(), out.end()), (state_list{2}));
  // States are 0 to 2 here, so 3 is out of range; below, a single state with an edge to 1 is
  // refused at construction.
  EXPECT_THROW(Topology::out_neighbors(t, 3), std::out_of_range);
  EXPECT_THROW(Topology::of_adjacency({{1}}), std::out_of_range);
}

TEST(Topology, DeepChainsNeedNoRecursion) {
  const std::size_t n = 200000;
  adjacency_lists path(n);
  for (std::size_t v = 0; v + 1 < n; ++v) path[v] = {v + 1};
  // The last edge closes the path into one cycle, so there is one component and its period is the
  // full 200000. A search that recursed once per state could exhaust the call stack at this depth.
  path[n - 1] = {0};
  auto t = Topology::of_adjacency(path);
  ASSERT_EQ(Topology::components(t).size(), 1u);
  EXPECT_EQ(Topology::communicating_class_period(t, Topology::components(t)[0]), static_cast<long>(n));
}

TEST(Topology, ReachabilityAndPeriods) {
  auto line = Topology::of_adjacency({{1}, {2}, {}});
  state_list target{2};
  // A null mask blocks nothing. With state 1 blocked, state 0 loses its one route to 2, so the
  // target alone remains.
  EXPECT_EQ(Topology::reverse_reachable(nullptr, line, target), (std::vector<bool>{true, true, true}));
  std::vector<bool> blocked{false, true, false};
  EXPECT_EQ(Topology::reverse_reachable(&blocked, line, target), (std::vector<bool>{false, false, true}));

  struct Case { adjacency_lists adjacency; state_list members; std::optional<long> period; };
  // The period is the gcd of cycle lengths: in the fourth case 0 -> 1 -> 0 has length 2 and 0 -> 1
  // -> 2 -> 0 has length 3, giving 1. A class without a cycle, or with no members, has no period.
  for (const auto& c : {Case{{{1}, {0}}, {0, 1}, 2}, Case{{{0}}, {0}, 1}, Case{{{}}, {0}, std::nullopt},
                        Case{{{1}, {2, 0}, {0}}, {0, 1, 2}, 1}, Case{{{}}, {}, std::nullopt}})
    EXPECT_EQ(Topology::communicating_class_period(Topology::of_adjacency(c.adjacency), c.members), c.period);
  EXPECT_EQ(Topology::gcd(0, 0), 0);
  EXPECT_EQ(Topology::gcd(-12, 18), 6);
}

TEST(Topology, NormalizeStateIds) {
  std::vector<State_id::t> chain{id("a"), id("b"), id("c")};
  using R = std::vector<std::string>;
  // The result holds positions, sorted and without repeats: c, a, c becomes {0, 2}. Unknown ids
  // share one message, and an empty list has another.
  EXPECT_EQ(Topology::normalize_state_ids(chain, R{"c", "a", "c"}).value(), (state_list{0, 2}));
  EXPECT_EQ(Topology::normalize_state_ids(chain, R{"a", ""}).error(), "State IDs must identify graph states.");
  EXPECT_EQ(Topology::normalize_state_ids(chain, R{"d"}).error(), "State IDs must identify graph states.");
  EXPECT_EQ(Topology::normalize_state_ids(chain, R{}).error(), "State IDs must contain at least one state.");
}

Raw_graph::t graph(std::vector<const char*> nodes,
                   std::vector<std::tuple<const char*, const char*, const char*>> edges) {
  std::vector<Raw_graph::node> ns;
  for (auto n : nodes) ns.push_back({id(n), std::nullopt, false});
  std::vector<Raw_graph::edge> es;
  // The one string serves as both weight text and probability. Nothing is validated here, which
  // lets the tests build graphs that must be refused later.
  for (auto [from, to, p] : edges) es.push_back({std::nullopt, id(from), id(to), p, q(p)});
  return Raw_graph::create(ns, es, Raw_graph::mode::directed());
}

TEST(ValidatedChain, CreateChecksInOrder) {
  const char* duplicate = "Validated chain state IDs must be unique.";
  const char* bad_edge = "Validated chain edges must resolve to graph states with valid probability weights.";
  const char* stochastic = "Transition matrix entries must be nonnegative and every row must sum exactly to one.";
  struct Case { Raw_graph::t raw; const char* error; };
  // Each input that breaks several rules shows which is reported first. The first case has a
  // repeated id, an unknown end and a weight of 2, and the repeated id wins. In the fourth, -1/2 +
  // 3/2 = 1 would pass as a row sum, but the edge weights are checked before it. In the last, each
  // weight is valid and just the sum, 3/4 + 1/2 = 5/4, is wrong. An empty graph fails as not
  // stochastic.
  for (const auto& c : {
           Case{graph({"a", "a"}, {{"a", "z", "2"}}), duplicate},
           Case{graph({"a", "b"}, {{"a", "z", "1"}, {"b", "a", "1"}}), bad_edge},
           Case{graph({"a", "b"}, {{"a", "b", "3/2"}, {"b", "a", "1"}}), bad_edge},
           Case{graph({"a", "b"}, {{"a", "b", "-1/2"}, {"a", "a", "3/2"}, {"b", "a", "1"}}), bad_edge},
           Case{graph({"a", "b"}, {{"a", "b", "1"}}), stochastic},
           Case{graph({}, {}), stochastic},
           Case{graph({"a", "b"}, {{"a", "b", "3/4"}, {"a", "b", "1/2"}, {"b", "a", "1"}}), stochastic},
       }) {
    auto r = Validated_chain::create(c.raw);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }

  auto chain = Validated_chain::create(
      graph({"a", "b"}, {{"a", "a", "1/4"}, {"a", "b", "1/2"}, {"a", "b", "1/4"}, {"b", "a", "1"}, {"b", "b", "0"}}));
  ASSERT_TRUE(chain.ok());
  const auto& c = chain.value();
  EXPECT_EQ(text(Validated_chain::matrix(c)), "[[1/4, 3/4], [1, 0]]");
  // The stochastic matrix shares its object with the plain one, which a comparison of entries
  // would not show.
  EXPECT_TRUE(Validated_chain::stochastic_matrix(c).same_object(Validated_chain::matrix(c)));
  EXPECT_EQ(Topology::adjacency(Validated_chain::topology(c)), (adjacency_lists{{0, 1}, {0}}));
  EXPECT_EQ(Validated_chain::index_of(c, id("b")), 1u);
  EXPECT_FALSE(Validated_chain::index_of(c, id("z")).has_value());
  EXPECT_EQ(Validated_chain::state_ids(c), (std::vector<State_id::t>{id("a"), id("b")}));
}

TEST(Distribution, CreateEvolveAggregateDistance) {
  std::vector<State_id::t> ab{id("a"), id("b")};
  EXPECT_TRUE(Distribution::create(ab, vec({"1/3", "2/3"})).ok());
  EXPECT_EQ(Distribution::create(ab, vec({"1/2", "1/3"})).error(),
            "Distribution must be nonnegative and sum exactly to one.");
  EXPECT_EQ(Distribution::create(ab, vec({"1"})).error(),
            "Distribution state IDs and probabilities must have equal length.");

  auto chain = Validated_chain::create(graph({"a", "b"}, {{"a", "b", "1"}, {"b", "a", "1/2"}, {"b", "b", "1/2"}})).value();
  auto d = Distribution::create(ab, vec({"1", "0"})).value();
  // Zero steps give back the start. From (1, 0), one step gives (0, 1), and a second splits b's
  // mass evenly into (1/2, 1/2).
  EXPECT_EQ(Distribution::probabilities(Distribution::evolve(chain, d, 0).value()), vec({"1", "0"}));
  EXPECT_EQ(Distribution::probabilities(Distribution::evolve(chain, d, 2).value()), vec({"1/2", "1/2"}));
  std::vector<State_id::t> ba{id("b"), id("a")};
  auto reordered = Distribution::create(ba, vec({"1", "0"})).value();
  // The same states in another order are refused rather than rearranged, because probabilities are
  // matched to matrix rows by position.
  EXPECT_EQ(Distribution::evolve(chain, reordered, 1).error(),
            "Distribution state order must match the validated chain.");

  using Value = Distribution::state_value<std::string>;
  using Values = std::vector<std::pair<State_id::t, Value>>;
  // Values are matched by id, not by position, and a state of probability zero contributes
  // nothing, so the infinite value at b is ignored and the result is 1 * 3 = 3.
  auto finite = Distribution::aggregate(d, Values{{id("b"), Value{"inf"}}, {id("a"), Value{q("3")}}});
  EXPECT_EQ(std::get<Exact_rational::t>(finite.value()), q("3"));
  auto half = Distribution::create(ab, vec({"1/2", "1/2"})).value();
  auto infinite = Distribution::aggregate(half, Values{{id("b"), Value{"inf"}}, {id("a"), Value{q("3")}}});
  // Once b has mass 1/2, its marker counts, and the result switches to the second alternative,
  // which lists the marker in place of a number.
  EXPECT_EQ(std::get<1>(infinite.value()).front().second, "inf");
  EXPECT_EQ(Distribution::aggregate(d, Values{{id("a"), Value{q("1")}}}).error(),
            "State values must contain one entry per distribution state.");
  // Both lists have the right length, so they pass the count check and fail on a repeated id and
  // on an unknown one.
  for (const auto& values : {Values{{id("a"), Value{q("1")}}, {id("a"), Value{q("2")}}},
                             Values{{id("a"), Value{q("1")}}, {id("c"), Value{q("2")}}}})
    EXPECT_EQ(Distribution::aggregate(d, values).error(),
              "State values must use each distribution state ID exactly once.");

  // Half the sum of absolute differences: (|1/2 - 1| + |1/2 - 0|) / 2 = 1/2.
  EXPECT_EQ(Distribution::total_variation(vec({"1/2", "1/2"}), vec({"1", "0"})).value(), q("1/2"));
  EXPECT_EQ(Distribution::total_variation(vec({"1"}), vec({"1"})).value(), q("0"));
  // Empty vectors, unequal lengths and a total of 1/2 all get the same message, even where the two
  // inputs are equal.
  for (auto [p, r] : {std::pair{vec({}), vec({})}, {vec({"1"}), vec({"1", "0"})}, {vec({"1/2"}), vec({"1/2"})}})
    EXPECT_EQ(Distribution::total_variation(p, r).error(),
              "Total-variation distance requires equal-length rational distributions.");
}

}  // namespace
}  // namespace chain_model_test
