/*
 * Drives the configuration builder through its life cycle and checks the observations it derives
 * from a recorded walk. A chain is prepared, and activated at once or later; visits are then
 * appended step by step, analyses are published, and observations are read for a chosen step. The
 * start state counts as the visit at step 0, so a walk of n steps holds n + 1 visits. Small chains
 * keep the expected counts, fractions and statuses easy to work out by hand.
 */
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"

#include <gtest/gtest.h>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/SimulationTestSupport.hpp"

namespace zelvora::native_simulation_observation_tests {
namespace {

using namespace simulation_test;

using Builder = NativeSimulationConfigurationBuilder;
using Observation = NativeSimulationObservation;

// Two states that move to each other or stay, each with probability 1/2.
const EngineJSON pair = json(R"({"nodes":[{"id":"a","name":"Alpha"},{"id":"b","name":""}],"edges":[
  {"id":"aa","from":"a","to":"a","weight":"1/2"},{"id":"ab","from":"a","to":"b","weight":"1/2"},
  {"id":"ba","from":"b","to":"a","weight":"1/2"},{"id":"bb","from":"b","to":"b","weight":"1/2"}]})");

// A transient state t that stays or falls into the closed class {c1, c2}, which alternates.
const EngineJSON fall = json(R"({"nodes":[{"id":"c1"},{"id":"t"},{"id":"c2"}],"edges":[
  {"id":"tt","from":"t","to":"t","weight":"1/2"},{"id":"tc","from":"t","to":"c1","weight":"1/2"},
  {"id":"c12","from":"c1","to":"c2","weight":"1"},{"id":"c21","from":"c2","to":"c1","weight":"1"}]})");

// The class alternates between its two states, so each holds half of the long-run mass; t is
// transient and has no entry.
const std::string fallAnalysis = R"({"ok":true,"extremalDistributions":[{"closedClassStateIds":["c1","c2"],"distribution":[
  {"stateId":"c1","probability":{"$type":"rational","numerator":"1","denominator":"2"}},
  {"stateId":"c2","probability":{"$type":"rational","numerator":"1","denominator":"2"}}]}]})";

// t until step 2, then c1, c2, c1 ... up to the last step.
std::vector<std::string> fallWalk(std::int64_t last) {
  std::vector<std::string> states;
  for (std::int64_t step = 1; step <= last; ++step) states.push_back(step < 3 ? "t" : step % 2 == 1 ? "c1" : "c2");
  return states;
}

// Drops the state ids, so expected values must follow the order of the distribution, which for the
// observed one is the node order of the chain.
std::vector<double> probabilities(const std::vector<Observation::Probability>& distribution) {
  std::vector<double> values;
  for (const auto& entry : distribution) values.push_back(entry.probability);
  return values;
}

TEST(NativeSimulationObservations, CountsReturnsPerState) {
  Builder builder;
  builder.prepare(pair, "b", true);
  std::vector<std::string> walk(20, "b");
  // Consumption starts at step 1, so step n sits at index n - 1.
  for (std::int64_t step : {2, 5, 11}) walk[static_cast<std::size_t>(step - 1)] = "a";
  builder.consumeVisits(1, walk);

  const Observation observed = builder.observation(20, "b", std::nullopt);
  ASSERT_EQ(observed.recurrence.size(), 2u);
  // State a is seen at steps 2, 5 and 11: three visits make two returns, which took 11 - 2 = 9
  // steps, a mean of 9/2 = 4.5. Since the first visit 20 - 2 = 18 steps have passed, and since the
  // last one 20 - 11 = 9.
  EXPECT_EQ(observed.recurrence[0], (Observation::Recurrence{"a", "finite", 20, 2, 11, 3, 2, 18, 9, 9, 2, 4.5}));
  // A step past the head of the walk is cut back to the head, here 20.
  EXPECT_EQ(builder.observation(40, "b", std::nullopt).recurrence[0].step, 20);
  // A negative step is cut to 0, where b has its start visit and no completed return yet, so there
  // is no mean.
  EXPECT_EQ(builder.observation(-3, "b", std::nullopt).recurrence[1], (Observation::Recurrence{"b", "unavailable", 0, 0, 0, 1, 0, 0, 0, {}, {}, {}}));
  // Later visits must not leak into an earlier step: at step 4 a has been seen once, at 2, which
  // completes no return.
  EXPECT_EQ(builder.observation(4, "b", std::nullopt).recurrence[0],
            (Observation::Recurrence{"a", "unavailable", 4, 2, 2, 1, 0, 2, 2, {}, {}, {}}));
  // The 20 steps and the start make 21 visits, 3 to a and 18 to b.
  EXPECT_EQ(probabilities(*observed.observed), (std::vector<double>{3.0 / 21, 18.0 / 21}));

  // State a is listed twice and the later value, 2, is the one used; b is not listed, so its
  // theoretical side is unavailable.
  builder.publishReturnTimeAnalysis(canonical(R"({"ok":true,"positiveReturnTimes":[{"stateId":"a","value":1},{"stateId":"a","value":2}]})"));
  const EngineJSON comparison = ChainCanonicalCodec::decode(builder.returnTimeComparison(20));
  EXPECT_EQ(comparison, json(R"({"key":"return-time","theoreticalMetric":"positive_return_time","observedMetric":"time_per_completed_return",
    "values":[{"stateId":"a","stateName":"Alpha","theoretical":{"stateId":"a","value":2},
               "observed":{"stateId":"a","status":"finite","step":20,"firstVisitStep":2,"lastVisitStep":11,"visitCount":3,
                           "completedReturnCount":2,"elapsedSteps":18,"sinceLastVisit":9,"numerator":9,"denominator":2,"value":4.5}},
              {"stateId":"b","stateName":"b","theoretical":{"stateId":"b","status":"unavailable"},
               "observed":{"stateId":"b","status":"finite","step":20,"firstVisitStep":0,"lastVisitStep":20,"visitCount":18,
                           "completedReturnCount":17,"elapsedSteps":20,"sinceLastVisit":0,"numerator":20,"denominator":17,"value":1.1764705882352942}}]})"));
  // b stands at 0, 1 and 3: the mean return time 1 after step 1, 3/2 after step 3.
  const auto bValue = [&builder](std::int64_t step) {
    const EngineJSON rows = ChainCanonicalCodec::decode(builder.returnTimeComparison(step));
    return *rows.member("values")->arrayPayload()->at(1).member("observed")->member("value");
  };
  EXPECT_EQ(bValue(1), EngineJSON(1));
  EXPECT_EQ(bValue(3), EngineJSON(ExactDecimal(15, -1)));

  // One state's row alone, as the walk reads it at every step, is that state's row of the whole
  // comparison; a state off the chain has none.
  for (std::int64_t step : {-3, 0, 1, 3, 11, 20, 40}) {
    // The steps reach below 0 and past the head at 20, so both readers must cut them to the same
    // range.
    const EngineJSON rows = ChainCanonicalCodec::decode(builder.returnTimeComparison(step));
    for (std::size_t index = 0; index < 2; ++index) {
      const EngineJSON& row = rows.member("values")->arrayPayload()->at(index);
      EXPECT_EQ(builder.returnTimeRow(step, *row.member("stateId")->stringPayload()), row) << "step " << step;
    }
    EXPECT_EQ(builder.returnTimeRow(step, "z"), std::nullopt);
  }
}

TEST(NativeSimulationObservations, ExtendsTheTimelineOnly) {
  Builder builder;
  // Without a prepared chain there is no timeline to extend, and the error is the same as for a
  // gap.
  EXPECT_EQ(failure([&] { builder.consumeVisits(1, {"a"}); }), "RangeError: Consumed visits must extend the existing timeline.");
  builder.prepare(pair, "a", true);
  // An empty batch leaves the head where it was, so the next batch still starts at step 1.
  builder.consumeVisits(1, {});
  builder.consumeVisits(1, {"a"});
  // The head is at 1, so a batch has to start at 2; starting at 3 would leave a gap.
  EXPECT_EQ(failure([&] { builder.consumeVisits(3, {"a"}); }), "RangeError: Consumed visits must extend the existing timeline.");
  builder.consumeVisits(2, {"a", "b", "a"});
  EXPECT_EQ(builder.active->head, 4);
  EXPECT_EQ(builder.active->visits.at("a"), (std::vector<std::int64_t>{0, 1, 2, 4}));
  EXPECT_EQ(builder.active->visits.at("b"), std::vector<std::int64_t>{3});
  // An unknown state stays recorded but does not move the head.
  EXPECT_EQ(failure([&] { builder.consumeVisits(5, {"b", "z"}); }), "RangeError: Unknown simulator state: z");
  EXPECT_EQ(builder.active->head, 4);
  EXPECT_EQ(builder.active->visits.at("z"), std::vector<std::int64_t>{6});
  EXPECT_EQ(failure([&] { Builder().activatePrepared(); }), "Error: A prepared observation context is required.");
}

TEST(NativeSimulationObservations, FollowsTheStationaryAnalysis) {
  Builder builder;
  // Marking, publishing and reading each need a configured chain, and each names its own purpose
  // in the error.
  EXPECT_EQ(failure([&] { builder.markStationaryPending(); }), "Error: Configure the simulator before publishing stationary analysis.");
  EXPECT_EQ(failure([&] { builder.publishReturnTimeAnalysis(nullptr); }),
            "Error: Configure the simulator before publishing return-time analysis.");
  EXPECT_EQ(failure([&] { builder.observation(0, std::nullopt, std::nullopt); }),
            "Error: Configure the simulator before reading observations.");
  builder.prepare(fall, "t", true);
  // With the start at t, 39 steps give 40 visits: t three times (steps 0 to 2), c1 19 times and c2
  // 18 times. The numbers below rest on these counts.
  builder.consumeVisits(1, fallWalk(39));
  const auto status = [&builder](std::int64_t step, const char* state) {
    return builder.observation(step, state, std::nullopt).stationaryStatus;
  };
  EXPECT_EQ(status(1, "t"), "unavailable");
  builder.markStationaryPending();
  EXPECT_EQ(status(1, "t"), "pending");
  // A successful analysis without a distribution ends the pending state but has nothing to compare
  // with, so the status becomes unavailable.
  builder.publishStationaryAnalysis(canonical(R"({"ok":true,"extremalDistributions":[]})"));
  EXPECT_EQ(status(1, "t"), "unavailable");
  EXPECT_EQ(builder.active->stationaryStatus, "unavailable");

  builder.publishStationaryAnalysis(canonical(fallAnalysis));
  const Observation transient = builder.observation(1, "t", std::nullopt);
  // With a single closed class the stationary law is already settled while the walker is still at
  // t. The class is therefore known, but it has no entry step or outside mass until the walk
  // enters it.
  EXPECT_EQ(transient.stationaryStatus, "unique");
  EXPECT_EQ(transient.stationaryContext, (Observation::ClassContext{{"c1", "c2"}, {}, {}, {}, false}));
  EXPECT_EQ(transient.closedClassContext, std::nullopt);
  EXPECT_EQ(transient.observedNodeOrder, (std::vector<std::string>{"c1", "t", "c2"}));

  const Observation late = builder.observation(39, "c1", std::nullopt);
  // The class is entered at step 3 with 3 of 40 visits outside it. That mass, 0.075, is below the
  // threshold 0.125, so the observed distribution is conditioned on the class.
  EXPECT_EQ(late.stationaryContext, (Observation::ClassContext{{"c1", "c2"}, 3, 3.0 / 40, 0.125, true}));
  EXPECT_EQ(late.closedClassContext, late.stationaryContext);
  // Conditioning sets t to 0 and divides by the 37 visits inside the class instead of all 40.
  EXPECT_EQ(probabilities(*late.observed), (std::vector<double>{19.0 / 37, 0, 18.0 / 37}));
  EXPECT_EQ(probabilities(*late.stationary), (std::vector<double>{0.5, 0.5}));
  // Once the class has been entered and conditioned on, t moves to the front, ahead of the class
  // states; at step 1 the order was still that of the nodes.
  EXPECT_EQ(late.observedNodeOrder, (std::vector<std::string>{"t", "c1", "c2"}));
  // No edge leads from the class back to t, so the states reachable from c1 are a proper subset of
  // the graph.
  EXPECT_EQ(late.reachability, (Observation::Reachability{"c1", {"c1", "c2"}, {"t"}, false, true}));
  EXPECT_TRUE(late.reducedReachabilityEncountered);

  // At step 9 the outside mass is 3/10, above the threshold, so t keeps its share: c1 has 4 of 10
  // visits, t 3 and c2 3.
  const Observation early = builder.observation(9, "c1", std::nullopt);
  EXPECT_FALSE(early.closedClassContext->conditionOnClosedClass);
  EXPECT_DOUBLE_EQ(*early.closedClassContext->outsideMass, 0.3);
  EXPECT_EQ(probabilities(*early.observed), (std::vector<double>{0.4, 0.3, 0.3}));

  // A pending visit into the class counts once and makes the entry by itself; the stationary
  // context does not see it.
  Builder fresh;
  fresh.prepare(fall, "t", true);
  fresh.publishStationaryAnalysis(canonical(fallAnalysis));
  fresh.consumeVisits(1, {"t"});
  const Observation pending = fresh.observation(2, "t", NativeSimulationPendingVisit{2, "c1"});
  // The consumed walk holds t at steps 0 and 1, and the pending visit adds c1 at step 2. That
  // makes 2 of 3 visits outside the class and puts the entry at step 2.
  EXPECT_EQ(pending.closedClassContext, (Observation::ClassContext{{"c1", "c2"}, 2, 2.0 / 3, 0.125, false}));
  EXPECT_EQ(probabilities(*pending.observed), (std::vector<double>{1.0 / 3, 2.0 / 3, 0}));
  EXPECT_EQ(pending.stationaryContext, (Observation::ClassContext{{"c1", "c2"}, {}, {}, {}, false}));
}

TEST(NativeSimulationObservations, WaitsForTheWalkerToChooseAClass) {
  // From s the walk falls into l or r and stays there, so there are two closed classes and the
  // stationary law depends on which one is entered.
  const EngineJSON split = json(R"({"nodes":[{"id":"s"},{"id":"l"},{"id":"r"}],"edges":[
    {"id":"sl","from":"s","to":"l","weight":"1/2"},{"id":"sr","from":"s","to":"r","weight":"1/2"},
    {"id":"ll","from":"l","to":"l","weight":"1"},{"id":"rr","from":"r","to":"r","weight":"1"}]})");
  Builder builder;
  builder.prepare(split, "s", true);
  builder.publishStationaryAnalysis(canonical(R"({"ok":true,"extremalDistributions":[
    {"closedClassStateIds":["l"],"distribution":[{"stateId":"l","probability":{"$type":"rational","numerator":"1","denominator":"1"}}]},
    {"closedClassStateIds":["r"],"distribution":[{"stateId":"r","probability":{"$type":"rational","numerator":"1","denominator":"1"}}]}]})"));
  EXPECT_EQ(builder.observation(0, "s", std::nullopt).stationaryStatus, "waiting");
  builder.consumeVisits(1, {"r"});
  // Entering r settles the choice, and the context then names r's class alone.
  EXPECT_EQ(builder.observation(1, "r", std::nullopt).stationaryStatus, "unique");
  EXPECT_EQ(builder.observation(1, "r", std::nullopt).stationaryContext->stateIDs, std::vector<std::string>{"r"});
  EXPECT_EQ(builder.observation(0, "s", std::nullopt).reachability,
            (Observation::Reachability{"s", {"s", "l", "r"}, {}, true, false}));

  // Impossibility at step 0 of a positive return: s leaves for good.
  using Condition = NativeSimulationEndCondition;
  // Cover depends on the visited states; with s alone visited, a walker at r still lacks l and can
  // never get there.
  const Builder::StateSet visited{"s"};
  const auto impossible = [&](const Condition& condition, const char* state, std::int64_t step) {
    return builder.isImpossible(condition, state, "s", visited, step, Builder::Context::active);
  };
  // No edge leads back to s, so a return is ruled out before the first step, although the walker
  // is standing on s.
  EXPECT_TRUE(impossible(Condition::positiveReturn(), "s", 0));
  EXPECT_TRUE(impossible(Condition::positiveReturn(), "r", 1));
  EXPECT_FALSE(impossible(Condition::hitting({"l"}), "s", 0));
  EXPECT_TRUE(impossible(Condition::hitting({"l"}), "r", 1));
  // From s the walk can still leave the set {s, r} by moving to l; from r, which loops on itself,
  // it cannot leave {r}.
  EXPECT_FALSE(impossible(Condition::escape({"s", "r"}), "s", 0));
  EXPECT_TRUE(impossible(Condition::escape({"r"}), "r", 1));
  // Splitting is impossible when neither target set can be reached; r reaches neither l nor s.
  EXPECT_TRUE(impossible(Condition::splitting({"l"}, {"s"}), "r", 1));
  EXPECT_TRUE(impossible(Condition::cover(), "r", 1));
  // The answer belongs to the context that is asked: the same cover question gives false for the
  // prepared context.
  EXPECT_FALSE(builder.isImpossible(Condition::cover(), "r", "s", visited, 1, Builder::Context::prepared));

  // A zero-probability edge back to the start does not make a return possible.
  Builder zeroBack;
  zeroBack.prepare(json(R"({"nodes":[{"id":"s"},{"id":"x"}],"edges":[{"id":"sx","from":"s","to":"x","weight":"1"},
    {"id":"xs","from":"x","to":"s","weight":"0"},{"id":"xx","from":"x","to":"x","weight":"1"}]})"), "s", true);
  EXPECT_TRUE(zeroBack.isImpossible(Condition::positiveReturn(), "s", "s", visited, 0, Builder::Context::active));
}

TEST(NativeSimulationObservations, RefusesChainsThatAreNotMarkovChains) {
  const std::string invalid = "TypeError: Simulator reachability requires a valid finite Markov chain.";
  // The refused graphs have a row that sums to 1/2, a repeated id, an empty id, a node and an edge
  // without their ids or source, and an edge to the undeclared state q. The last graph is valid
  // and its empty message means that no error is expected.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"nodes":[{"id":"a"}],"edges":[{"id":"e","from":"a","to":"a","weight":"1/2"}]})", invalid},
      {R"({"nodes":[{"id":"a"},{"id":"a"}],"edges":[{"id":"e","from":"a","to":"a","weight":"1"}]})", invalid},
      {R"({"nodes":[{"id":"a"},{"id":""}],"edges":[{"id":"e","from":"a","to":"a","weight":"1"}]})", invalid},
      {R"({"nodes":[{"id":"a"},{"x":1}],"edges":[{"id":"e","from":"a","to":"a","weight":"1"},{"id":"f","to":"a","weight":"0"}]})", invalid},
      {R"({"nodes":[{"id":"a"}],"edges":[{"id":"e","from":"a","to":"q","weight":"1"}]})", invalid},
      {R"({"nodes":[{"id":"a"}],"edges":[{"id":"e","from":"a","to":"a","weight":"1"}]})", ""},
  };
  for (const auto& [graph, message] : cases) {
    Builder builder;
    EXPECT_EQ(failure([&] { builder.prepare(json(graph), "a", true); }), message) << graph;
    // A refused chain must leave no active context behind, and an accepted one must create it.
    EXPECT_EQ(builder.active == nullptr, !message.empty()) << graph;
  }
}

TEST(NativeSimulationObservations, KeepsAnalysesWhileTheChainIsUnchanged) {
  Builder builder;
  // Analyses can be published even when the chain was prepared without a start state.
  builder.prepare(fall, std::nullopt, true);
  builder.publishStationaryAnalysis(canonical(fallAnalysis));
  builder.publishReturnTimeAnalysis(canonical(R"({"ok":true,"positiveReturnTimes":[]})"));
  // Passing false leaves the chain prepared but not active. It is the same chain, so the published
  // analysis is carried over and the status is waiting instead of idle.
  builder.prepare(fall, "t", false);
  EXPECT_EQ(builder.prepared->stationaryStatus, "waiting");
  // The mark has to reach the prepared context as well; otherwise the status after activation
  // would fall back to waiting.
  builder.markStationaryPending();
  builder.activatePrepared();
  EXPECT_EQ(builder.active->stationaryStatus, "pending");
  EXPECT_EQ(builder.prepared, nullptr);
  builder.publishStationaryAnalysis(canonical(fallAnalysis));

  // The new weights 1/3 and 2/3 still sum to 1, so the chain stays valid with the same states and
  // edge ids. The weights alone must be enough to discard the old analyses.
  EngineJSON changed = fall;
  (*(*changed.objectPayload())["edges"].arrayPayload())[0] = json(R"({"id":"tt","from":"t","to":"t","weight":"1/3"})");
  (*(*changed.objectPayload())["edges"].arrayPayload())[1] = json(R"({"id":"tc","from":"t","to":"c1","weight":"2/3"})");
  builder.prepare(changed, "t", true);
  EXPECT_EQ(builder.active->stationaryStatus, "idle");
  EXPECT_FALSE(builder.active->stationaryReady);
  EXPECT_EQ(builder.active->returns, std::nullopt);
  EXPECT_TRUE(builder.active->profiles.empty());

  // An analysis that reports failure stores no return times, not even an empty set.
  builder.publishReturnTimeAnalysis(canonical(R"({"ok":false,"positiveReturnTimes":[]})"));
  EXPECT_EQ(builder.active->returns, std::nullopt);
  // The object was not passed through the canonical encoding, so it is refused before its content
  // matters.
  EXPECT_THROW(builder.publishStationaryAnalysis(json(R"({"ok":true})")), ChainSourceError);
  EXPECT_EQ(failure([&] {
              builder.publishStationaryAnalysis(canonical(R"({"ok":true,"extremalDistributions":[{"distribution":[{"probability":"1"}]}]})"));
            }),
            "Invalid canonical rational.");
  // Neither failed publication may leave a half-updated status behind.
  EXPECT_EQ(builder.active->stationaryStatus, "idle");
}

TEST(NativeSimulationObservations, ReadsCodedObservations) {
  // Key spelling differs by part: reachability uses stateId and reachableStateIds, while the other
  // parts use stateID. The recurrence entry leaves out its visit steps, which are optional, and
  // whole numbers are accepted where a double is stored.
  const Observation decoded = Observation::decode(json(R"({"step":3,"observed":[{"stateID":"a","probability":1}],
    "observedNodeOrder":["a"],"stationaryStatus":"unique","stationary":null,
    "closedClassContext":{"stateIDs":["a"],"entryStep":0,"outsideMass":0,"despawnThreshold":0.25,"conditionOnClosedClass":true},
    "recurrence":[{"stateID":"a","status":"finite","step":3,"visitCount":4,"completedReturnCount":3,"numerator":3,"denominator":3,"value":1}],
    "reachability":{"stateId":"a","reachableStateIds":["a"],"unreachableStateIds":[],"isFullGraph":true,"isProperSubset":false},
    "reducedReachabilityEncountered":false})"));
  EXPECT_EQ(decoded.step, 3);
  EXPECT_EQ(decoded.observed, (std::vector<Observation::Probability>{{"a", 1.0}}));
  EXPECT_EQ(decoded.stationary, std::nullopt);
  EXPECT_EQ(decoded.closedClassContext, (Observation::ClassContext{{"a"}, 0, 0.0, 0.25, true}));
  EXPECT_EQ(decoded.recurrence.at(0).value, 1.0);
  EXPECT_EQ(decoded.reachability->reachableStateIDs, std::vector<std::string>{"a"});
  // The stateID spelling used by the other parts is not accepted here; the required stateId counts
  // as missing.
  EXPECT_THROW(Observation::Reachability::decode(json(R"({"stateID":"a","reachableStateIds":[],"unreachableStateIds":[],
    "isFullGraph":true,"isProperSubset":false})")), EngineJSON::DecodingError);
  // A probability must be a JSON number; text holding a number is not converted.
  EXPECT_THROW(Observation::Probability::decode(json(R"({"stateID":"a","probability":"1"})")), EngineJSON::DecodingError);
}

} // namespace
} // namespace zelvora::native_simulation_observation_tests
