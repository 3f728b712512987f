// The passage operations: their documents, explanations, argument checks and callbacks, in
// process and through the real program.

#include <gtest/gtest.h>

#include "compatibility/passage_compat.hpp"
#include "../support/example_graphs.hpp"

namespace passage_compat_test {
namespace {

using namespace test_support;

const std::string prefix = "MarkovChainAnalysis.";
const std::string hitting = prefix + "analyzeHittingTimes";
const std::string commute = prefix + "analyzeCommuteTime";
const std::string splitting = prefix + "analyzeSplittingProbabilities";
const std::string visits = prefix + "analyzeExpectedVisits";
const std::string counts = prefix + "analyzeExpectedVisitCounts";
const std::string first_passage = prefix + "analyzeFirstPassageDistributions";
const std::string returns = prefix + "analyzePositiveReturnDistributions";

// Order, repeats and unknown names are kept, so tests can check how the operations themselves sort
// and filter a target set.
t ids(std::initializer_list<const char*> names) {
  Canonical_value::Array out;
  for (const char* n : names) out.items.push_back(S(n));
  return out;
}

// Puts the whole mass on one state, so a start value computed from it equals that state's own
// entry.
t start_at(const char* id) { return Arr({Obj({{"stateId", S(id)}, {"probability", Q("1")}})}); }

// Obtains the profile from the public operation, in the same form in which a caller would pass it
// back as the structuralProfile option.
t profile_of(const t& graph) { return run(prefix + "buildStructuralProfile", {graph}); }

// The values of a per-state array: "9", or the reason of an infinite entry.
std::string values(const t& entries) {
  std::string out;
  for (const t& e : entries.as<Canonical_value::Array>()->items) {
    // An infinite entry has no value field, so the lookup gives Undefined and the reason is
    // printed in its place. That lets one short string check a mix of finite and infinite entries.
    // The argument must be an array, because the result of as is dereferenced.
    const t value = at(e, {"value"});
    out += (out.empty() ? "" : ",") + (value.is<Canonical_value::Undefined>() ? show(at(e, {"reason"})) : show(value));
  }
  return out;
}

// The text starts after the stateId field and includes the closing brace, so a test puts the
// opening brace and the id in front of it. Unreachable means that no path leads from the state to
// the targets.
const std::string unreachable_entry =
    "status:\"infinite\",reason:\"targets_unreachable\","
    "explanation:\"The chain cannot reach the target set from this starting state.\","
    "escapeExplanation:\"The chain cannot leave S from this starting state.\"}";
// Avoidable means that a path to the targets exists but the chain may also miss them for good, as
// from m in GR, where it can be absorbed in r before it reaches l.
const std::string avoidable_entry =
    "status:\"infinite\",reason:\"targets_avoidable\","
    "explanation:\"From this starting state the chain may never reach the target set.\","
    "escapeExplanation:\"From this starting state the chain may stay in S forever.\"}";

TEST(PassageCompat, HittingTimeDocuments) {
  // The hitting-time card: HT with ids n1 … n4, targets [n4], the chain's own profile.
  const t card = graph({"n1", "n2", "n3", "n4"}, {{"n1", "n2", "1"},
                                                  {"n2", "n1", "1/2"},
                                                  {"n2", "n3", "1/2"},
                                                  {"n3", "n2", "1/2"},
                                                  {"n3", "n4", "1/2"},
                                                  {"n4", "n4", "1"}});
  // The expected values satisfy the one-step equations of the chain: 9 = 1 + 8, 8 = 1 + (9 + 5)/2
  // and 5 = 1 + (8 + 0)/2, with 0 at the target. A change to the card's weights has to be carried
  // through all of them.
  const t ht = run(hitting, {card, ids({"n4"}), Obj({{"structuralProfile", profile_of(card)}})});
  EXPECT_EQ(keys(ht), "ok,status,targetStateIds,hittingTimes,diagnostics");
  EXPECT_EQ(show(at(ht, {"targetStateIds"})), "[\"n4\"]");
  EXPECT_EQ(show(at(ht, {"hittingTimes", "0"})), "{stateId:\"n1\",status:\"finite\",value:9}");
  EXPECT_EQ(values(at(ht, {"hittingTimes"})), "9,8,5,0");
  EXPECT_EQ(show(at(ht, {"diagnostics", "plannedSolver"})), "\"birth_death_tridiagonal\"");

  // The whole diagnostics document is compared here. The planner proves a birth-death structure,
  // yet the generic solver runs because the chain is below the crossover size, so the planned and
  // executed solvers differ.
  EXPECT_EQ(show(at(run(hitting, {example("HT"), ids({"C"})}), {"diagnostics"})),
            "{query:\"hitting\",plannedSolver:\"birth_death_tridiagonal\",executedSolver:\"generic\","
            "fallbackReason:\"below_crossover_threshold\",comparedWithGeneric:false,discovery:{entries:["
            "{family:\"hypercube_walk\",outcome:\"negative_proof\"},{family:\"deterministic_permutation\",outcome:"
            "\"negative_proof\"},{family:\"birth_death\",outcome:\"positive_proof\"}],states:["
            "{family:\"deterministic_permutation\",state:\"negative\"},{family:\"birth_death\",state:\"positive\"},"
            "{family:\"reversible_random_walk\",state:\"unknown\"},{family:\"hypercube_walk\",state:\"negative\"},"
            "{family:\"rank_one_refresh\",state:\"unknown\"},{family:\"conductance_structure\",state:\"unknown\"}],"
            "earlyDecision:false}}");

  // The escape-time card: S = {A, B, C}, so the targets are the rest.
  EXPECT_EQ(values(at(run(hitting, {example("ES"), ids({"T"})}), {"hittingTimes"})), "6,5,4,0");

  // GR with a starting distribution on m, Null, and without the field.
  const t gr = run(hitting, {example("GR"), ids({"l"}), Obj({{"startingDistribution", start_at("m")}})});
  EXPECT_EQ(keys(gr), "ok,status,targetStateIds,hittingTimes,startHittingTime,diagnostics");
  EXPECT_EQ(show(at(gr, {"hittingTimes"})), "[{stateId:\"l\",status:\"finite\",value:0},{stateId:\"m\"," +
                                                avoidable_entry + ",{stateId:\"r\"," + unreachable_entry + "]");
  // The start entry has the same reason code as the state entry but its own wording, which speaks
  // of the distribution instead of one starting state. It also has no stateId.
  EXPECT_EQ(show(at(gr, {"startHittingTime"})),
            "{status:\"infinite\",reason:\"targets_avoidable\",explanation:\"The starting distribution assigns nonzero "
            "probability to states from which the chain may never reach the target set.\",escapeExplanation:\"The "
            "starting distribution assigns nonzero probability to states from which the chain may stay in S forever.\"}");
  const t from_r = run(hitting, {example("GR"), ids({"l"}), Obj({{"startingDistribution", start_at("r")}})});
  EXPECT_EQ(show(at(from_r, {"startHittingTime"})),
            "{status:\"infinite\",reason:\"targets_unreachable\",explanation:\"The starting distribution assigns nonzero "
            "probability to states from which the chain cannot reach the target set.\",escapeExplanation:\"The "
            "starting distribution assigns nonzero probability to states from which the chain cannot leave S.\"}");
  // Only states that carry mass count: m and r are still infinite here, but all the mass is on the
  // target, so the start value is a finite 0.
  const t from_l = run(hitting, {example("GR"), ids({"l"}), Obj({{"startingDistribution", start_at("l")}})});
  EXPECT_EQ(show(at(from_l, {"startHittingTime"})), "{status:\"finite\",value:0}");
  // A Null distribution keeps the startHittingTime field and sets it to null. An Undefined one,
  // checked next, leaves the field out of the document altogether.
  EXPECT_EQ(show(at(run(hitting, {example("GR"), ids({"l"}), Obj({{"startingDistribution", N()}})}),
                    {"startHittingTime"})),
            "null");
  EXPECT_EQ(keys(run(hitting, {example("GR"), ids({"l"}), Obj({{"startingDistribution", U()}})})),
            "ok,status,targetStateIds,hittingTimes,diagnostics");

  // Unknown and repeated target ids are dropped.
  const t c2 = run(hitting, {example("C2"), ids({"zz", "zz"})});
  EXPECT_EQ(show(at(c2, {"targetStateIds"})), "[]");
  EXPECT_EQ(show(at(c2, {"hittingTimes", "1"})), "{stateId:\"b\"," + unreachable_entry);
  // The ids come back sorted by their text, which matches neither the order given nor the chain
  // order s, A, B, C.
  EXPECT_EQ(show(at(run(hitting, {example("HT"), ids({"s", "C", "A"})}), {"targetStateIds"})),
            "[\"A\",\"C\",\"s\"]");
}

TEST(PassageCompat, CubeProfilesBindTheHypercubeSolvers) {
  // The profile passed as an option is what the hypercube solvers are bound from. Besides the
  // values, the test checks the solver names, since a generic solve would give the same numbers
  // and hide a lost profile.
  const t q2 = example("Q2");
  const t hit = run(hitting, {q2, ids({"a"}), Obj({{"structuralProfile", profile_of(q2)}})});
  EXPECT_EQ(values(at(hit, {"hittingTimes"})), "0,6,8,6");
  EXPECT_EQ(show(at(hit, {"diagnostics", "executedSolver"})), "\"hypercube_single_target_hitting\"");
  const t split = run(splitting, {q2, ids({"a"}), ids({"b"}), Obj({{"structuralProfile", profile_of(q2)}})});
  // The states lie on the cycle a, b, c, d, and each free state is the mean of its two neighbours:
  // c = (0 + 2/3)/2 = 1/3 and d = (1 + 1/3)/2 = 2/3. Holding in place doesn't change these
  // probabilities.
  EXPECT_EQ(values(at(split, {"splittingProbabilities"})), "1,0,1/3,2/3");
  EXPECT_EQ(show(at(split, {"diagnostics", "plannedSolver"})), "\"hypercube_singleton_splitting\"");

  const t q3 = example("Q3");
  const t opts = Obj({{"structuralProfile", profile_of(q3)}});
  const t far = run(splitting, {q3, ids({"000"}), ids({"111"}), opts});
  // States are listed in binary order, and between opposite corners the value depends on the
  // distance from 000 alone: 3/5 at distance one and 2/5 at distance two. The one-step check is (1
  // + 2/5 + 2/5)/3 = 3/5.
  EXPECT_EQ(values(at(far, {"splittingProbabilities"})), "1,3/5,3/5,2/5,3/5,2/5,2/5,0");
  EXPECT_EQ(show(at(far, {"diagnostics", "executedSolver"})), "\"hypercube_singleton_splitting\"");
  // With neighbouring corners the distance from 000 no longer decides alone. State 001 gets (1 +
  // 4/7 + 5/14)/3 = 9/14, while 100 is itself in the second set and gets 0. States mirrored across
  // the two sets add up to one, as 9/14 and 5/14 do.
  EXPECT_EQ(values(at(run(splitting, {q3, ids({"000"}), ids({"100"}), opts}), {"splittingProbabilities"})),
            "1,9/14,9/14,4/7,0,5/14,5/14,3/7");
  const t q3_hit = run(hitting, {q3, ids({"000"}), opts});
  // The hitting time depends on the number of coordinates that differ from the target: 21/2 for
  // one, 27/2 for two and 15 for all three.
  EXPECT_EQ(values(at(q3_hit, {"hittingTimes"})), "0,21/2,21/2,27/2,21/2,27/2,27/2,15");
  EXPECT_EQ(show(at(q3_hit, {"diagnostics", "executedSolver"})), "\"hypercube_single_target_hitting\"");
}

TEST(PassageCompat, CommuteTimeDocuments) {
  // The commute time is the sum of the two hitting times, 2 from a to b and 4 from b to a.
  const t c2 = run(commute, {example("C2"), S("a"), S("b")});
  EXPECT_EQ(keys(c2), "ok,status,value,forwardHittingTime,backwardHittingTime,diagnostics");
  EXPECT_EQ(show(at(c2, {"value"})), "6");
  EXPECT_EQ(show(at(c2, {"forwardHittingTime"})), "{stateId:\"a\",status:\"finite\",value:2}");
  EXPECT_EQ(show(at(c2, {"backwardHittingTime"})), "{stateId:\"b\",status:\"finite\",value:4}");
  // The diagnostics are a list with one record per direction. The second solve finds the
  // birth-death proof of the first one in the shared context, so it reports a cache hit instead of
  // a new proof.
  EXPECT_EQ(show(at(c2, {"diagnostics", "1", "discovery", "entries", "2"})),
            "{family:\"birth_death\",outcome:\"positive_cache_hit\"}");
  EXPECT_EQ(show(at(run(commute, {example("C2"), S("a"), S("a")}), {"value"})), "0");

  // One infinite direction makes the whole commute infinite. The value field is then replaced by a
  // reason and an explanation, and both directions are still reported, so a reader can see that
  // the way back from C is the one that fails.
  const t ht = run(commute, {example("HT"), S("s"), S("C")});
  EXPECT_EQ(keys(ht), "ok,status,reason,explanation,forwardHittingTime,backwardHittingTime,diagnostics");
  EXPECT_EQ(show(at(ht, {"status"})), "\"infinite\"");
  EXPECT_EQ(show(at(ht, {"reason"})), "\"targets_unreachable\"");
  EXPECT_EQ(show(at(ht, {"explanation"})), "\"The chain may never travel from one of the two states to the other.\"");
  EXPECT_EQ(show(at(ht, {"forwardHittingTime"})), "{stateId:\"s\",status:\"finite\",value:9}");
  EXPECT_EQ(show(at(ht, {"backwardHittingTime"})), "{stateId:\"C\"," + unreachable_entry);
}

TEST(PassageCompat, SplittingAndVisitDocuments) {
  const t gr = run(splitting, {example("GR"), ids({"r"}), ids({"l"}), Obj({{"startStateId", S("m")}})});
  EXPECT_EQ(keys(gr), "ok,status,setAStateIds,setBStateIds,splittingProbabilities,startStateId,startProbability,"
                      "diagnostics");
  EXPECT_EQ(show(at(gr, {"splittingProbabilities"})),
            "[{stateId:\"l\",value:0},{stateId:\"m\",value:1/2},{stateId:\"r\",value:1}]");
  EXPECT_EQ(show(at(gr, {"startStateId"})), "\"m\"");
  EXPECT_EQ(show(at(gr, {"startProbability"})), "1/2");
  // The start is read leniently: anything but the id of a state means none.
  for (const t& start : {S(""), S("M"), S("zz"), N(), Num("1"), U()}) {
    const t doc = run(splitting, {example("GR"), ids({"r"}), ids({"l"}), Obj({{"startStateId", start}})});
    EXPECT_EQ(show(at(doc, {"startStateId"})) + show(at(doc, {"startProbability"})), "nullnull") << show(start);
  }
  // The sets overlap in b. Both are reported in full, and the value 0 at b shows that membership
  // in the second set decides. Overlapping sets are also outside the contract of the dedicated
  // solvers, which the fallback reason records.
  const t c2 = run(splitting, {example("C2"), ids({"b", "a"}), ids({"b"})});
  EXPECT_EQ(show(at(c2, {"setAStateIds"})), "[\"a\",\"b\"]");
  EXPECT_EQ(values(at(c2, {"splittingProbabilities"})), "1,0");
  EXPECT_EQ(show(at(c2, {"diagnostics", "fallbackReason"})), "\"query_contract_not_met\"");

  const t ht = run(visits, {example("HT"), S("s"), ids({"C"})});
  EXPECT_EQ(keys(ht), "ok,status,startStateId,targetStateIds,visits,diagnostics");
  // The visit counts before absorption add up to the hitting time from s: 3 + 4 + 2 + 0 = 9. The
  // start itself counts as one visit: s = 1 + 4/2 = 3.
  EXPECT_EQ(values(at(ht, {"visits"})), "3,4,2,0");
  // From m the chain may enter r, which it can't leave, so visits to r before l is reached have no
  // finite mean.
  EXPECT_EQ(show(at(run(visits, {example("GR"), S("m"), ids({"l"})}), {"visits", "2"})),
            "{stateId:\"r\",status:\"infinite\",reason:\"visits_unbounded\",explanation:\"The chain can visit this "
            "state infinitely often before it reaches the target set.\"}");
  // When the start is the only target, the count covers one excursion from a back to a. The start
  // counts once, and b is entered with probability 1/2 and then held for 4 steps on average, which
  // gives 2.
  const t c2_return = run(visits, {example("C2"), S("a"), ids({"a"})});
  EXPECT_EQ(values(at(c2_return, {"visits"})), "1,2");
  EXPECT_EQ(show(at(c2_return, {"diagnostics", "executedSolver"})), "\"stationary_return_visits\"");
}

TEST(PassageCompat, CountsAndLawDocuments) {
  const t c2 = example("C2");
  // Three steps count the states at times 0, 1 and 2, not at time 3. For a that is 1 + 1/2 + 3/8 =
  // 15/8, for b 0 + 1/2 + 5/8 = 9/8, and together they make 3.
  const t visit_counts = run(counts, {c2, start_at("a"), Num("3")});
  EXPECT_EQ(show(visit_counts), "{ok:true,status:\"success\",steps:#3,visitCounts:[{stateId:\"a\",value:15/8},"
                                "{stateId:\"b\",value:9/8}]}");
  EXPECT_EQ(show(at(run(counts, {c2, start_at("a"), Num("-0")}), {"visitCounts"})),
            "[{stateId:\"a\",value:0},{stateId:\"b\",value:0}]");
  // The first-passage list starts at time 0, so horizon 3 gives four entries, and index equals
  // time. The tail is the probability that the target hasn't been reached by the horizon, here
  // 1/8, and it brings the total to one.
  EXPECT_EQ(show(run(first_passage, {c2, ids({"b"}), start_at("a"), Num("3")})),
            "{ok:true,status:\"success\",targetStateIds:[\"b\"],horizon:#3,probabilities:[0,1/2,1/4,1/8],tail:1/8}");
  // Return times start at 1, so here index 0 belongs to step 1 and horizon 3 gives three entries.
  // For a they are 1/2, 1/2 · 1/4 = 1/8 and 1/2 · 3/4 · 1/4 = 3/32, which leaves a tail of 9/32.
  // With horizon 0 the list is empty and the tail is 1.
  EXPECT_EQ(show(run(returns, {c2, ids({"b", "a"}), Num("3")})),
            "{ok:true,status:\"success\",horizon:#3,returnDistributions:[{stateId:\"a\",probabilities:[1/2,1/8,3/32],"
            "tail:9/32},{stateId:\"b\",probabilities:[3/4,1/8,1/16],tail:1/16}]}");
  EXPECT_EQ(show(at(run(returns, {c2, ids({"a"}), Num("0")}), {"returnDistributions"})),
            "[{stateId:\"a\",probabilities:[],tail:1}]");
}

TEST(PassageCompat, FarHorizonsStopAtTheExactSizeBound) {
  // Weights with 3,000-digit denominators: every step adds about 10,000 bits to each value.
  const std::string huge = "1" + std::string(3000, '0');
  // The two weights add up to exactly one, so heavy is a valid chain, and its cost comes from the
  // length of the denominators alone.
  const std::string small = "1/" + huge, large = std::string(3000, '9') + "/" + huge;
  const t heavy = graph({"a", "b"}, {{"a", "a", large}, {"a", "b", small}, {"b", "a", small}, {"b", "b", large}});
  const std::string refused = "RangeError: Exact computation is too large: its matrix entries would exceed 8 MiB.";

  // 128 states and 64 pairs of 10,000-bit denominators, nearly coprime: each value is small,
  // but over one common denominator the masses would take 10 MiB and the weights 39 MiB.
  const int n = 128;
  // Each q is this power of two plus an odd number below 256, so the denominators are distinct and
  // share next to no factors. Their common denominator therefore grows by about 10,000 bits with
  // each one. For 64 of them that is some 80 KB per mass, and with 128 masses about 10 MiB.
  const mpz_class base = mpz_class(1) << 10000;
  std::vector<std::string> states;
  for (int i = 0; i < n; ++i) states.push_back("s" + std::to_string(i));
  std::vector<arc> slow_arcs, ring_arcs;
  Canonical_value::Array spread;
  for (int i = 0; i < n; ++i) {
    const mpz_class q = base + 2 * i + 1;
    const std::string next = states[static_cast<std::size_t>((i + 1) % n)];
    // slow carries the long denominators in its weights: each state stays with probability (q -
    // 1)/q and moves on with 1/q.
    slow_arcs.push_back({states[static_cast<std::size_t>(i)], states[static_cast<std::size_t>(i)],
                         mpz_class(q - 1).get_str() + "/" + q.get_str()});
    slow_arcs.push_back({states[static_cast<std::size_t>(i)], next, "1/" + q.get_str()});
    // ring moves with certainty, so its weights are trivial and any excess size must come from the
    // starting masses.
    ring_arcs.push_back({states[static_cast<std::size_t>(i)], next, "1"});
    // 1/n + 1/q and 1/n − 1/q on the pairs (2k, 2k + 1), with the q of the pair's first
    // state: the masses sum to one.
    const mpq_class share(mpz_class(1), base + 2 * (i - i % 2) + 1);
    // Starts from the even share 1/128. The first state of a pair gets the small extra and the
    // second loses the same amount, so each pair holds exactly 2/128.
    mpq_class mass = mpq_class(1, n);
    if (i % 2 == 0) mass += share;
    else mass -= share;
    mass.canonicalize();
    spread.items.push_back(
        Obj({{"stateId", S(states[static_cast<std::size_t>(i)])}, {"probability", Q(mass.get_str().c_str())}}));
  }
  const t slow = graph(states, slow_arcs), ring = graph(states, ring_arcs);
  // The heavy rows are refused because their values grow with the horizon. The last two are
  // refused by the size of their input alone: slow with a one-state start fails on its weights,
  // and ring with the spread start fails on its masses.
  run_cases(prefix, {
      {"analyzeExpectedVisitCounts", {heavy, start_at("a"), Num("999")}, refused},
      {"analyzeFirstPassageDistributions", {heavy, ids({"b"}), start_at("a"), Num("999")}, refused},
      {"analyzePositiveReturnDistributions", {heavy, ids({"a", "b"}), Num("999")}, refused},
      // Refused before the common form is built, even at horizon 0.
      {"analyzeFirstPassageDistributions", {slow, ids({"s1"}), start_at("s0"), Num("0")}, refused},
      {"analyzeExpectedVisitCounts", {ring, t(std::move(spread)), Num("0")}, refused},
  });
  // Near horizons are answered exactly.
  const t law = run(first_passage, {heavy, ids({"b"}), start_at("a"), Num("2")});
  // The first passage to b at step 1 is the single move a to b, so the result must equal that
  // weight digit for digit. The visit count below is the same number, because two steps cover
  // times 0 and 1 and b isn't occupied at time 0.
  EXPECT_EQ(show(at(law, {"probabilities", "1"})), small);
  EXPECT_EQ(show(at(run(counts, {heavy, start_at("a"), Num("2")}), {"visitCounts", "1", "value"})), small);
}

TEST(PassageCompat, ArgumentChecksInPositionOrder) {
  const t c2 = example("C2");
  const std::string not_set = "TypeError: State IDs must be an array of strings.";
  const std::string horizon = "RangeError: Horizon must be a safe integer from 0 to 999.";
  const std::string options = "TypeError: Analysis options must be an object.";
  const std::string checkpoint = "TypeError: Linear-system checkpoint must be a function.";
  const std::string invalid =
      "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic "
      "chain.\"}";
  // Rows with two bad arguments fix the order of the checks: the one with the lower position is
  // reported. Inside the options the starting distribution is read before the checkpoint, and an
  // unknown id in a distribution is an error, although a target set drops it. The last row
  // compares the operation with its own answer, so it shows just that horizon 999, the upper end
  // of the range, is accepted.
  run_cases(prefix, {
      // The chain comes first, whatever the other arguments hold.
      {"analyzeHittingTimes", {Obj({}), S("a"), Num("5")}, invalid},
      {"analyzeCommuteTime", {Obj({}), Num("1")}, invalid},
      {"analyzeSplittingProbabilities", {Obj({})}, invalid},
      {"analyzeExpectedVisits", {Obj({}), S("zz")}, invalid},
      {"analyzeExpectedVisitCounts", {Obj({}), N(), Num("1000")}, invalid},
      {"analyzeFirstPassageDistributions", {Obj({})}, invalid},
      {"analyzePositiveReturnDistributions", {Obj({}), S("a")}, invalid},
      // Then the others in position order.
      {"analyzeHittingTimes", {c2, S("a"), Num("5")}, not_set},
      {"analyzeHittingTimes", {c2, Arr({S("a"), Num("1")}), Num("5")}, not_set},
      {"analyzeHittingTimes", {c2, ids({"a"}), Num("5")}, options},
      {"analyzeHittingTimes", {c2, ids({"a"}), Obj({{"checkpoint", S("f")}})}, checkpoint},
      {"analyzeHittingTimes", {c2, ids({"a"}), Obj({{"startingDistribution", Arr({Obj({{"stateId", S("zz")}, {"probability", Q("1")}})})}, {"checkpoint", S("f")}})},
       "RangeError: Unknown starting distribution state ID: zz."},
      {"analyzeCommuteTime", {c2, S("a"), S("zz")}, "RangeError: State IDs must identify graph states."},
      {"analyzeCommuteTime", {c2, Num("1"), S("zz")}, "TypeError: State ID must be a string."},
      {"analyzeSplittingProbabilities", {c2, ids({"a"}), U()}, not_set},
      {"analyzeSplittingProbabilities", {c2, ids({"a"}), ids({"b"}), Obj({{"checkpoint", B(true)}})}, checkpoint},
      {"analyzeExpectedVisits", {c2, S("zz"), S("a")}, "RangeError: State IDs must identify graph states."},
      {"analyzeExpectedVisits", {c2, S("a"), S("a")}, not_set},
      {"analyzeExpectedVisits", {c2, S("a"), ids({"a"}), S("x")}, options},
      {"analyzeExpectedVisitCounts", {c2, U(), Num("1000")}, "TypeError: Starting distribution assignments must be an array."},
      {"analyzeExpectedVisitCounts", {c2, start_at("a"), Num("1000")}, horizon},
      {"analyzeExpectedVisitCounts", {c2, start_at("a"), Num("2.5")}, horizon},
      {"analyzeFirstPassageDistributions", {c2, U(), start_at("a"), Num("1")}, not_set},
      {"analyzeFirstPassageDistributions", {c2, ids({"a"}), start_at("a"), Num("-1")}, horizon},
      {"analyzePositiveReturnDistributions", {c2, ids({"a"}), Z("3")}, horizon},
      {"analyzePositiveReturnDistributions", {c2, ids({"a"}), Num("999")},
       show(run(returns, {c2, ids({"a"}), Num("999")}))},
  });
  Callback_runtime::t runtime;
  try {
    Passage_compat::arguments args{c2};
    // The name is that of a real operation from the cover group, so the error shows that the
    // passage entry point answers for its own operations alone.
    Passage_compat::invoke(runtime, prefix + "analyzeCoverTimes", args);
    FAIL() << "an unknown name must raise";
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.name.value_or("") + ": " + e.error.message,
              "RangeError: Unknown Stage-4 passage operation: MarkovChainAnalysis.analyzeCoverTimes");
  }
}

TEST(PassageCompat, CheckpointsReachTheCallbackAtTheOptionsPosition) {
  struct Case {
    std::string operation;
    std::vector<t> args;
    long long position;
    std::size_t events;
    std::string fallback;
  };
  // The solve reports one start, one pivot for each unknown and one complete. Hitting C in HT
  // leaves s, A and B unknown, which makes 5 events; splitting between C and s leaves A and B,
  // which makes 4. The position is the index of the options argument, even where the call passes
  // no options at all.
  const t ht = example("HT");
  const std::string generic_for_checkpoint = "\"checkpoint_callback_required\"";
  // Excursion visits have one dedicated solver, which needs no linear solve: only the contract
  // decides the plan.
  for (const auto& c : std::vector<Case>{
           {hitting, {ht, ids({"C"}), Obj({{"checkpoint", N()}})}, 2, 5, generic_for_checkpoint},
           {splitting, {ht, ids({"C"}), ids({"s"})}, 3, 4, generic_for_checkpoint},
           {visits, {ht, S("s"), ids({"C"})}, 3, 5, "\"query_contract_not_met\""}}) {
    // Declared inside the loop so that each operation starts with an empty list, and ahead of the
    // runtime, whose callback writes to it by reference.
    std::vector<std::string> phases;
    auto runtime = Callback_runtime::create_with_callback({}, c.position, {"checkpoint"}, [&](const std::vector<t>& a) {
      phases.push_back(show(at(a.at(0), {"phase"})));
      return U();
    });
    // Goes through the dispatcher directly because the test has to supply its own runtime with the
    // callback in it.
    const t doc = Compat_dispatch::invoke(runtime, c.operation, c.args);
    EXPECT_EQ(phases.size(), c.events) << c.operation;
    // Both phases are printed with their quotes and joined, so one comparison checks that the
    // sequence opens with start and closes with complete.
    EXPECT_EQ(phases.front() + phases.back(), "\"start\"\"complete\"") << c.operation;
    EXPECT_EQ(show(at(doc, {"diagnostics", "fallbackReason"})), c.fallback) << c.operation;
  }
}

// ---- Through the program -------------------------------------------------------------------

std::string json(const t& v) {
  Json_text::document d;
  return Json_text::print(Canonical_value::to_json(v, d.GetAllocator()));
}

// Joins the arguments into a plain JSON array of encoded values, the form that both request
// protocols take in their arguments field.
std::string arguments_json(const std::vector<t>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : ",") + json(a);
  return "[" + out + "]";
}

TEST(PassageProgram, TheWorkerAnswersEveryPassageOperation) {
  struct Case {
    std::string operation;
    std::vector<t> args;
    std::string expected;  // a piece of the returned document
  };
  // Each expected piece is a fragment of the answer's JSON, chosen to be the result that
  // identifies the operation, such as the tail 9/32 for returns to a within three steps.
  const t c2 = example("C2");
  const std::vector<Case> cases{
      {"analyzeHittingTimes", {example("HT"), ids({"C"})}, R"({"$type":"rational","numerator":"9","denominator":"1"})"},
      {"analyzeCommuteTime", {c2, S("a"), S("b")}, R"({"$type":"rational","numerator":"6","denominator":"1"})"},
      {"analyzeSplittingProbabilities", {example("GR"), ids({"r"}), ids({"l"}), Obj({{"startStateId", S("m")}})},
       R"(["startProbability",{"$type":"rational","numerator":"1","denominator":"2"}])"},
      {"analyzeExpectedVisits", {example("GR"), S("m"), ids({"l"})}, R"("value":"visits_unbounded")"},
      {"analyzeExpectedVisitCounts", {c2, start_at("a"), Num("3")}, R"("numerator":"15","denominator":"8")"},
      {"analyzeFirstPassageDistributions", {c2, ids({"b"}), start_at("a"), Num("3")},
       R"(["tail",{"$type":"rational","numerator":"1","denominator":"8"}])"},
      {"analyzePositiveReturnDistributions", {c2, ids({"a"}), Num("3")}, R"("numerator":"9","denominator":"32")"},
  };
  std::string input;
  for (const auto& c : cases) {
    // The operation name doubles as the request id, and the newline at the end separates one
    // request from the next.
    input += R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":")" + c.operation +
             R"(","operation":"analysis.)" + c.operation + R"(","arguments":)" + arguments_json(c.args) + "}\n";
  }
  const auto r = run_program("Ostrel", "--worker", input);
  const auto got = lines(r.out);
  ASSERT_EQ(got.size(), cases.size()) << r.out << r.err;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Checked apart from the expected piece, so a raised error is reported as such and not just as
    // a value that wasn't found.
    EXPECT_NE(got[i].find(R"("outcome":{"kind":"returned")"), std::string::npos) << got[i];
    EXPECT_NE(got[i].find(cases[i].expected), std::string::npos) << got[i];
  }
}

TEST(PassageProgram, OracleCollectsTheCheckpointsOfTheHittingSolve) {
  // This request uses the diff protocol, the full MarkovChainAnalysis name and a run without the
  // worker flag. The callback is aimed at argument 2, the options position, although two arguments
  // are sent.
  const std::string line = R"({"protocol":"zelvora-chain-diff/v1","requestId":"a","operation":")" + hitting +
                           R"(","arguments":)" + arguments_json({example("HT"), ids({"C"})}) +
                           R"(,"callbacks":[{"id":"cp","mode":"collect","target":{"argumentIndex":2,"propertyPath":["checkpoint"]}}]})";
  const auto r = run_program("Ostrel", "", line + "\n");
  const auto got = lines(r.out);
  ASSERT_EQ(got.size(), 1u) << r.err;
  const std::string& out = got[0];
  // Each search begins just behind the previous match, so the phases must appear in this order and
  // no occurrence is counted twice. The search after the loop starts from the last match and
  // proves that no sixth phase follows.
  std::size_t from = 0;
  for (const char* phase : {"start", "pivot", "pivot", "pivot", "complete"}) {
    const std::size_t found = out.find(std::string(R"(["phase",{"$type":"string","value":")") + phase, from);
    ASSERT_NE(found, std::string::npos) << phase << " in " << out;
    from = found + 1;
  }
  EXPECT_EQ(out.find(R"(["phase")", from), std::string::npos) << "more than five checkpoints: " << out;
  // A checkpoint settles the plan before any structure is examined. The discovery entries are
  // therefore empty and earlyDecision is true, whereas the same query without a callback lists
  // three families and reports false.
  EXPECT_NE(out.find(R"("value":"checkpoint_callback_required")"), std::string::npos);
  EXPECT_NE(out.find(R"(["entries",{"$type":"array","items":[]}])"), std::string::npos);
  EXPECT_NE(out.find(R"(["earlyDecision",{"$type":"boolean","value":true}])"), std::string::npos);
}

}  // namespace
}  // namespace passage_compat_test
