// The structure operations: the analysis panel's document, the closed classes' stationary
// distributions and the grouping by equal mass.

#include <gtest/gtest.h>

#include "../support/example_graphs.hpp"

namespace structure_compat_test {
namespace {

using namespace test_support;

const std::string analyze = "MarkovChainAnalysis.analyzeChain";

// The test pins the analysis at three depths: first the list of top-level fields, then the whole
// diagnostics document for one chain, then single fields over several chains. A field with a wrong
// value therefore fails in its own row of the table, while a renamed or moved field already fails
// at the key list.
TEST(StructureCompat, AnalyzeChainDocuments) {
  const t c2 = run(analyze, {example("C2")});
  // The keys are compared as one joined text, so adding, dropping or reordering a field breaks
  // this check even when the values are right.
  EXPECT_EQ(keys(c2),
            "ok,status,stateIds,recurrentIds,transientIds,communicatingClasses,irreducible,uniqueStationary,period,"
            "closedClassPeriod,stationaryDistribution,hasUniformStationaryDistribution,stationaryGroups,"
            "stationaryClassDistributions,positiveReturnTimes,diagnostics");
  // Planned and executed solver differ on purpose in this text: the plan finds a birth-death
  // chain, but the fallback reason puts the small chain below the crossover threshold and the
  // generic solver runs. The entries hold the three families that got an outcome, in order, and
  // the states hold all six, with unknown for the three that have no entry.
  EXPECT_EQ(show(at(c2, {"diagnostics"})),
            "{query:\"structure_stationary\",plannedSolver:\"irreducible_birth_death_stationary\",executedSolver:\"generic\","
            "fallbackReason:\"below_crossover_threshold\",comparedWithGeneric:false,discovery:{entries:["
            "{family:\"hypercube_walk\",outcome:\"negative_proof\"},{family:\"deterministic_permutation\",outcome:\"negative_proof\"},"
            "{family:\"birth_death\",outcome:\"positive_proof\"}],states:["
            "{family:\"deterministic_permutation\",state:\"negative\"},{family:\"birth_death\",state:\"positive\"},"
            "{family:\"reversible_random_walk\",state:\"unknown\"},{family:\"hypercube_walk\",state:\"negative\"},"
            "{family:\"rank_one_refresh\",state:\"unknown\"},{family:\"conductance_structure\",state:\"unknown\"}],"
            "earlyDecision:true}}");

  // A row names an example chain, the steps down into the result document, and the text expected
  // at that place.
  struct Case {
    std::string chain;
    std::vector<std::string> path;
    std::string expected;
  };
  // In the expected texts, indexes and periods carry a # while masses and return times are bare
  // exact fractions. A finite return time is the reciprocal of the stationary mass, so 2/3 in C2
  // gives 3/2. Groups run from the largest mass to the smallest, as 3/8, 1/4, 1/8 in KC. The
  // stationary vectors cover the full state list in input order, so the class of r in GR reads
  // [0,0,1]. GR has two closed classes, hence no single distribution and no groups.
  const std::vector<Case> cases = {
      {"C2", {"stateIds"}, "[\"a\",\"b\"]"},
      {"C2", {"recurrentIds"}, "[\"a\",\"b\"]"},
      {"C2", {"transientIds"}, "[]"},
      {"C2", {"communicatingClasses"}, "[{stateIds:[\"a\",\"b\"],closed:true,recurrent:true,period:#1}]"},
      {"C2", {"irreducible"}, "true"},
      {"C2", {"uniqueStationary"}, "true"},
      {"C2", {"period"}, "#1"},
      {"C2", {"closedClassPeriod"}, "#1"},
      {"C2", {"stationaryDistribution"}, "[{stateId:\"a\",probability:1/3},{stateId:\"b\",probability:2/3}]"},
      {"C2", {"hasUniformStationaryDistribution"}, "false"},
      {"C2", {"stationaryGroups"}, "[{stateIds:[\"b\"],value:2/3},{stateIds:[\"a\"],value:1/3}]"},
      {"C2", {"stationaryClassDistributions"}, "[{classIndex:#0,stateIds:[\"a\",\"b\"],stationary:[1/3,2/3]}]"},
      {"C2", {"positiveReturnTimes"},
       "[{stateId:\"a\",status:\"finite\",value:3},{stateId:\"b\",status:\"finite\",value:3/2}]"},
      {"GR", {"communicatingClasses"},
       "[{stateIds:[\"l\"],closed:true,recurrent:true,period:#1},{stateIds:[\"r\"],closed:true,recurrent:true,period:#1},"
       "{stateIds:[\"m\"],closed:false,recurrent:false,period:null}]"},
      {"GR", {"irreducible"}, "false"},
      {"GR", {"uniqueStationary"}, "false"},
      {"GR", {"period"}, "#1"},
      {"GR", {"stationaryDistribution"}, "null"},
      {"GR", {"hasUniformStationaryDistribution"}, "false"},
      {"GR", {"stationaryGroups"}, "[]"},
      {"GR", {"stationaryClassDistributions"},
       "[{classIndex:#0,stateIds:[\"l\"],stationary:[1,0,0]},{classIndex:#1,stateIds:[\"r\"],stationary:[0,0,1]}]"},
      {"GR", {"positiveReturnTimes"},
       "[{stateId:\"l\",status:\"finite\",value:1},{stateId:\"m\",status:\"infinite\",reason:\"transient_state\","
       "explanation:\"The chain can leave this state and never return, so its expected return time is infinite.\"},"
       "{stateId:\"r\",status:\"finite\",value:1}]"},
      {"HT", {"stateIds"}, "[\"s\",\"A\",\"B\",\"C\"]"},
      {"HT", {"communicatingClasses"},
       "[{stateIds:[\"C\"],closed:true,recurrent:true,period:#1},"
       "{stateIds:[\"A\",\"B\",\"s\"],closed:false,recurrent:false,period:#2}]"},
      {"HT", {"transientIds"}, "[\"A\",\"B\",\"s\"]"},
      {"HT", {"period"}, "null"},
      {"HT", {"uniqueStationary"}, "true"},
      {"HT", {"stationaryGroups"}, "[{stateIds:[\"C\"],value:1},{stateIds:[\"A\",\"B\",\"s\"],value:0}]"},
      {"HT", {"stationaryClassDistributions"}, "[{classIndex:#0,stateIds:[\"C\"],stationary:[0,0,0,1]}]"},
      {"RT", {"period"}, "#2"},
      {"RT", {"closedClassPeriod"}, "#2"},
      {"RT", {"stationaryGroups"}, "[{stateIds:[\"a\",\"s\"],value:1/3},{stateIds:[\"b\",\"c\"],value:1/6}]"},
      {"RT", {"positiveReturnTimes"},
       "[{stateId:\"s\",status:\"finite\",value:3},{stateId:\"a\",status:\"finite\",value:3},"
       "{stateId:\"b\",status:\"finite\",value:6},{stateId:\"c\",status:\"finite\",value:6}]"},
      {"K3", {"hasUniformStationaryDistribution"}, "true"},
      {"K3", {"stationaryGroups"}, "[{stateIds:[\"a\",\"b\",\"c\"],value:1/3}]"},
      {"KC", {"stationaryGroups"},
       "[{stateIds:[\"c\"],value:3/8},{stateIds:[\"b\",\"d\"],value:1/4},{stateIds:[\"a\"],value:1/8}]"},
  };
  for (const auto& c : cases) {
    std::string path;
    // The joined path only labels a failure, for example C2/period; the lookup itself uses the
    // separate steps.
    for (const auto& p : c.path) path += "/" + p;
    EXPECT_EQ(show(at(run(analyze, {example(c.chain)}), c.path)), c.expected) << c.chain << path;
  }
}

// The panel sends the profile in the options: the hypercube hint plans the closed form, and the
// certificate is proved once for the whole operation.
TEST(StructureCompat, AnalyzeChainReadsTheProfile) {
  const t q2 = example("Q2");
  const t profile = run("MarkovChainAnalysis.buildStructuralProfile", {q2});
  // The profile is built by its own operation and handed over inside the options, together with a
  // start state, as one object.
  const t doc = run(analyze, {q2, Obj({{"structuralProfile", profile}, {"startStateId", S("a")}})});
  EXPECT_EQ(show(at(doc, {"diagnostics", "plannedSolver"})), "\"hypercube_stationary\"");
  // The four states share one mass, so they form a single group of value 1/4.
  EXPECT_EQ(show(at(doc, {"stationaryGroups"})), "[{stateIds:[\"a\",\"b\",\"c\",\"d\"],value:1/4}]");
  // A profile that is a number must lead to the same plan as options with no profile in them. The
  // two runs are compared with each other, so the check does not depend on which solver that plan
  // names.
  EXPECT_EQ(show(at(run(analyze, {q2, N()}), {"diagnostics", "plannedSolver"})),
            show(at(run(analyze, {q2, Obj({{"structuralProfile", Num("1")}})}), {"diagnostics", "plannedSolver"})));

  // On a valid chain, options that are a number raise a TypeError. The next call passes the same
  // bad options with an empty object for the chain and gets the invalid_chain document instead,
  // which fixes the order: the chain is examined before the options.
  EXPECT_EQ(call(analyze, {example("C2"), Num("5")}), "TypeError: Analysis options must be an object.");
  EXPECT_EQ(call(analyze, {Obj({}), Num("5")}),
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}");
}

TEST(StructureCompat, StationaryDecompositionAndGroups) {
  const t gr = run("MarkovChainAnalysis.analyzeStationaryDecomposition", {example("GR")});
  EXPECT_EQ(keys(gr), "ok,status,closedClassCount,extremalDistributions,diagnostics");
  EXPECT_EQ(show(at(gr, {"closedClassCount"})), "#2");
  // Each extremal distribution names every state of the chain, including those with probability 0,
  // and not just the states of its own closed class.
  EXPECT_EQ(show(at(gr, {"extremalDistributions"})),
            "[{closedClassStateIds:[\"l\"],distribution:[{stateId:\"l\",probability:1},{stateId:\"m\",probability:0},"
            "{stateId:\"r\",probability:0}]},{closedClassStateIds:[\"r\"],distribution:[{stateId:\"l\",probability:0},"
            "{stateId:\"m\",probability:0},{stateId:\"r\",probability:1}]}]");
  // An unusable chain is reported as a failed result document, not as a raised error, in the same
  // words that analyzeChain uses.
  EXPECT_EQ(call("MarkovChainAnalysis.analyzeStationaryDecomposition", {U()}),
            "{ok:false,status:\"failed\",error:\"invalid_chain\",message:\"Analyses can only run on an exact stochastic chain.\"}");

  const std::string group = "MarkovChainAnalysis.groupStationaryDistribution";
  // Builds one assignment of an exact probability to a state ID, the entry form the grouping
  // takes.
  auto mass = [](const char* id, const char* p) { return Obj({{"stateId", S(id)}, {"probability", Q(p)}}); };
  // No chain is validated: an unfinished graph with the same states groups too.
  const t unfinished = graph({"a", "b"}, {{"a", "b", "1/2"}});
  // Both graphs have the states a and b, and equal masses of 1/2 merge them into one group
  // whichever graph is given.
  for (const t& g : {example("C2"), unfinished}) {
    EXPECT_EQ(call(group, {g, Arr({mass("a", "1/2"), mass("b", "1/2")})}),
              "{ok:true,status:\"success\",groups:[{stateIds:[\"a\",\"b\"],value:1/2}]}");
  }
  // A state left out of the assignments counts as mass 0, so a still appears, in a group after the
  // heavier b.
  EXPECT_EQ(call(group, {example("C2"), Arr({mass("b", "1")})}),
            "{ok:true,status:\"success\",groups:[{stateIds:[\"b\"],value:1},{stateIds:[\"a\"],value:0}]}");
  // The masses add up to 99/100. Here the operation raises an error instead of returning a failed
  // document, so the test has to catch it.
  try {
    run(group, {example("C2"), Arr({mass("a", "49/100"), mass("b", "1/2")})});
    // Without this line the test would pass silently if the call returned normally.
    ADD_FAILURE() << "masses below one were grouped";
  } catch (const Compat_error::Raised& e) {
    // The error code is expected as the first own field, and it is shown with its quotes because
    // it is a string value.
    EXPECT_EQ(show(e.error.own_fields.at(0).second), "\"starting_distribution_not_normalized\"");
  }
}

}  // namespace
}  // namespace structure_compat_test
