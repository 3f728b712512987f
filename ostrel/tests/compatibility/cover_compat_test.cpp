// The cover-time, edge-cover-time and coalescence-time operations: their documents, limit
// failures and argument errors.

#include <gtest/gtest.h>

#include "../support/example_graphs.hpp"
#include "compatibility/cover_compat.hpp"

namespace cover_compat_test {
namespace {

using namespace test_support;

// In-process calls use the MarkovChainAnalysis prefix, while the worker tests name the same
// operations with the prefix analysis.
const std::string cover = "MarkovChainAnalysis.analyzeCoverTimes";
const std::string edge_cover = "MarkovChainAnalysis.analyzeEdgeCoverTimes";
const std::string coalescence = "MarkovChainAnalysis.analyzeCoalescenceTime";

// The walk on the complete graph of n states holding 1/2.
t lazy_complete(int n) {
  // The half that isn't held is split evenly over the other n - 1 states. For n = 11 each gets
  // 1/20, and ten of them make 1/2. n must be at least 2, since a single state would have a row
  // sum of 1/2.
  std::vector<std::string> ids;
  for (int i = 0; i < n; ++i) ids.push_back("k" + std::to_string(i));
  std::vector<arc> arcs;
  for (const auto& from : ids) {
    for (const auto& to : ids) arcs.push_back({from, to, from == to ? "1/2" : "1/" + std::to_string(2 * (n - 1))});
  }
  return graph(ids, arcs);
}

// The masses are passed on as written, with no normalising, so a caller that wants an accepted
// distribution must give values that sum to one.
t distribution(std::initializer_list<std::pair<const char*, const char*>> masses) {
  Canonical_value::Array out;
  for (const auto& [id, mass] : masses) out.items.push_back(Obj({{"stateId", S(id)}, {"probability", Q(mass)}}));
  return out;
}

const std::string not_every_state = "\"From this starting state the chain may never visit every state.\"";
const std::string not_every_state_from_distribution =
    "\"The starting distribution assigns nonzero probability to states from which the chain may never visit every "
    "state.\"";

TEST(CoverCompat, CoverTimeDocuments) {
  // From a the chain has covered C2 once it reaches b, which takes 2 steps on average at
  // probability 1/2; from b it takes 4 at probability 1/4. The start value is 1/2 · 2 + 1/2 · 4 =
  // 3. The augmented states are pairs of the current state and the visited set: two with one
  // visited state and two with both.
  const t c2 = run(cover, {example("C2"), Obj({{"startingDistribution", distribution({{"a", "1/2"}, {"b", "1/2"}})}})});
  EXPECT_EQ(show(c2),
            "{ok:true,status:\"success\",coverTimes:[{stateId:\"a\",status:\"finite\",value:2},"
            "{stateId:\"b\",status:\"finite\",value:4}],startCoverTime:{status:\"finite\",value:3},"
            "augmentedStateCount:#4}");

  const t ht = run(cover, {example("HT")});
  // C is absorbing, so a cover has to end there. From s the path to C passes A and B, and the
  // cover time equals the hitting time 9. From A the chain may reach C without having visited s,
  // so its cover isn't certain.
  EXPECT_EQ(show(at(ht, {"coverTimes", "0"})), "{stateId:\"s\",status:\"finite\",value:9}");
  EXPECT_EQ(show(at(ht, {"coverTimes", "1"})),
            "{stateId:\"A\",status:\"infinite\",reason:\"cover_not_certain\",explanation:" + not_every_state + "}");
  EXPECT_EQ(show(at(ht, {"startCoverTime"})), "null");
  // The pairs are counted over all starting states, and shared ones count once: 7 are reachable
  // from s, 4 more from A, 2 more from B and 1 from C.
  EXPECT_EQ(show(at(ht, {"augmentedStateCount"})), "#14");

  // A distribution that puts mass on a state whose cover is not certain; a Null distribution.
  const t from_a = run(cover, {example("HT"), Obj({{"startingDistribution", distribution({{"s", "1/2"}, {"A", "1/2"}})}})});
  EXPECT_EQ(show(at(from_a, {"startCoverTime"})),
            "{status:\"infinite\",reason:\"cover_not_certain\",explanation:" + not_every_state_from_distribution + "}");
  EXPECT_EQ(show(at(run(cover, {example("HT"), Obj({{"startingDistribution", N()}})}), {"startCoverTime"})), "null");
  // The structural profile changes nothing.
  const t profile = run("MarkovChainAnalysis.buildStructuralProfile", {example("Q2")});
  EXPECT_EQ(show(at(run(cover, {example("Q2"), Obj({{"structuralProfile", profile}})}), {"coverTimes", "3", "value"})),
            "12");
}

// On a complete graph each state pairs with each visited set that contains it, n · 2^(n-1) pairs
// in all. Ten states give 5,120, which fits, and eleven give 11,264, which passes the limit of
// 8,192.
TEST(CoverCompat, LimitFailures) {
  const std::string pair_limit =
      "{ok:false,status:\"failed\",error:\"augmented_state_space_limit\",message:\"Exact calculation exceeds the "
      "8,192-state limit.\",limit:#8192}";
  EXPECT_EQ(show(run(cover, {lazy_complete(11)})), pair_limit);
  EXPECT_EQ(show(run(cover, {hypercube_walk(5, "1/2", "1/10"), Obj({{"structuralProfile", N()}})})), pair_limit);
  EXPECT_EQ(show(run(edge_cover, {lazy_complete(11), N(), Obj({{"ignoreSelfLoops", B(true)}})})), pair_limit);
  // No example chain passes the term limit before the pair limit; its document directly.
  EXPECT_EQ(show(Cover_compat::limit_failure(Augmented::failure::Equation_limit)),
            "{ok:false,status:\"failed\",error:\"augmented_equation_limit\",message:\"Exact calculation exceeds the "
            "65,536-term limit.\",limit:#65536}");
}

TEST(CoverCompat, EdgeCoverTimeDocuments) {
  EXPECT_EQ(show(run(edge_cover, {example("FL"), N(), Obj({{"ignoreSelfLoops", B(false)}})})),
            "{ok:true,status:\"success\",ignoreSelfLoops:false,edges:[{from:\"a\",to:\"b\"},{from:\"b\",to:\"a\"}],"
            "edgeCoverTimes:[{stateId:\"a\",status:\"finite\",value:2},{stateId:\"b\",status:\"finite\",value:2}],"
            "startEdgeCoverTime:null,augmentedStateCount:#6}");
  // Without the self-loops two edges are left to traverse. From a the chain needs 2 steps on
  // average to move to b and 4 to come back; from b the order is reversed, so both values are 6.
  const t without_loops = run(edge_cover, {example("C2"), N(), Obj({{"ignoreSelfLoops", B(true)}})});
  EXPECT_EQ(show(at(without_loops, {"edgeCoverTimes", "0", "value"})), "6");
  EXPECT_EQ(show(at(without_loops, {"edgeCoverTimes", "1", "value"})), "6");
  const t with_loops = run(edge_cover, {example("C2"), distribution({{"a", "1"}}), Obj({{"ignoreSelfLoops", B(false)}})});
  EXPECT_EQ(show(at(with_loops, {"edges"})),
            "[{from:\"a\",to:\"a\"},{from:\"a\",to:\"b\"},{from:\"b\",to:\"a\"},{from:\"b\",to:\"b\"}]");
  EXPECT_EQ(show(at(with_loops, {"edgeCoverTimes", "1", "value"})), "317/28");
  // All the mass is on a, so the start value is the edge-cover time from a itself, 137/14, not the
  // 317/28 of state b.
  EXPECT_EQ(show(at(with_loops, {"startEdgeCoverTime"})), "{status:\"finite\",value:137/14}");
  EXPECT_EQ(show(at(with_loops, {"augmentedStateCount"})), "#20");

  // GR has two closed classes, l and r, with m between them. A chain that starts in l can't leave
  // it, so the transitions out of m are out of reach.
  const t gr = run(edge_cover, {example("GR"), distribution({{"l", "1"}}), Obj({{"ignoreSelfLoops", B(false)}})});
  EXPECT_EQ(show(at(gr, {"edgeCoverTimes", "0"})),
            "{stateId:\"l\",status:\"infinite\",reason:\"edge_cover_not_certain\",explanation:\"From this starting "
            "state the chain may never traverse every transition.\"}");
  EXPECT_EQ(show(at(gr, {"startEdgeCoverTime"})),
            "{status:\"infinite\",reason:\"edge_cover_not_certain\",explanation:\"The starting distribution assigns "
            "nonzero probability to states from which the chain may never traverse every transition.\"}");
}

TEST(CoverCompat, ArgumentChecksInOrder) {
  const std::string invalid_chain =
      "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic "
      "chain.\"}";
  // Most rows hold one bad argument, but the first also has bad options, and the invalid chain
  // still wins. Edge cover demands an options object, where Null is refused too, and
  // ignoreSelfLoops must be a real boolean: the string true is rejected.
  run_cases("MarkovChainAnalysis.",
            {
                {"analyzeCoverTimes", {Obj({}), Num("5")}, invalid_chain},
                {"analyzeCoverTimes", {example("C2"), Num("5")}, "TypeError: Analysis options must be an object."},
                {"analyzeEdgeCoverTimes", {Obj({}), U(), U()}, invalid_chain},
                {"analyzeEdgeCoverTimes", {example("C2"), U(), U()},
                 "TypeError: Edge-cover-time options must be an object."},
                {"analyzeEdgeCoverTimes", {example("C2"), N(), N()},
                 "TypeError: Edge-cover-time options must be an object."},
                {"analyzeEdgeCoverTimes", {example("C2"), N(), Obj({})}, "TypeError: ignoreSelfLoops must be a boolean."},
                {"analyzeEdgeCoverTimes", {example("C2"), N(), Obj({{"ignoreSelfLoops", S("true")}})},
                 "TypeError: ignoreSelfLoops must be a boolean."},
                {"analyzeCoalescenceTime", {Obj({})}, invalid_chain},
            });
  // The distribution is read before the options.
  const std::string bad_distribution = call(edge_cover, {example("C2"), S("a"), U()});
  // Searching backwards from position 0 can match only at the start of the text, so this is a
  // prefix test. The Undefined options would raise an Edge-cover message of their own, and its
  // absence below shows which check ran first.
  EXPECT_EQ(bad_distribution.rfind("TypeError: ", 0), 0u) << bad_distribution;
  EXPECT_EQ(bad_distribution.find("Edge-cover"), std::string::npos) << bad_distribution;
  try {
    // The name is a leading part of analyzeCoverTimes, so the error also proves that operations
    // aren't matched by prefix.
    Cover_compat::invoke("MarkovChainAnalysis.analyzeCover", {example("C2")});
    ADD_FAILURE() << "no error";
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Unknown Stage-5 cover operation: MarkovChainAnalysis.analyzeCover");
  }
}

// In C2 two walkers on different states meet with probability 1/2 at each step, hence the time 2.
// Configurations are non-empty sets of occupied states: 2^2 - 1 = 3 for C2 and 2^4 - 1 = 15 for
// Q2. Fourteen states would give 16,383, above the limit, while thirteen give 8,191. On the cube
// that never holds, walkers an odd distance apart stay so, which is reported as hypercube_parity
// although that chain has period 2 as well.
TEST(CoverCompat, CoalescenceDocuments) {
  run_cases("MarkovChainAnalysis.",
            {
                {"analyzeCoalescenceTime", {example("C2")},
                 "{ok:true,status:\"finite\",coalescenceTime:2,configurationCount:#3}"},
                {"analyzeCoalescenceTime", {example("Q2")},
                 "{ok:true,status:\"finite\",coalescenceTime:322/45,configurationCount:#15}"},
                {"analyzeCoalescenceTime", {example("CO")},
                 "{ok:true,status:\"infinite\",obstruction:{kind:\"periodic_closed_class\",period:#3}}"},
                {"analyzeCoalescenceTime", {example("GR")},
                 "{ok:true,status:\"infinite\",obstruction:{kind:\"multiple_closed_classes\",classCount:#2}}"},
                {"analyzeCoalescenceTime", {example("FL")},
                 "{ok:true,status:\"infinite\",obstruction:{kind:\"periodic_closed_class\",period:#2}}"},
                {"analyzeCoalescenceTime", {hypercube_walk(3, "0", "1/3")},
                 "{ok:true,status:\"infinite\",obstruction:{kind:\"hypercube_parity\"}}"},
                {"analyzeCoalescenceTime", {lazy_complete(14)},
                 "{ok:false,status:\"failed\",error:\"coalescence_equation_limit\",message:\"Exact calculation exceeds "
                 "the 8,192-equation limit.\",limit:#8192}"},
            });
}

}  // namespace
}  // namespace cover_compat_test
