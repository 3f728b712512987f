// The simulator's display functions: timeline ticks, counts, speeds, seeds, control states and
// every text the stage shows.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NativeSimulationConditionKind.hpp"
#include "NativeSimulationDisplay.hpp"
#include "support/SimulationTestSupport.hpp"

namespace zelvora::native_simulation_display_tests {
namespace {

namespace Display = NativeSimulationDisplay;
using Glyph = ZelvoraSimulationTransportGlyph;
using Phase = NativeSimulationSnapshot::Phase;
using simulation_test::canonical;
using simulation_test::json;

// "2r, 4" for ticks 2 (retiring) and 4.
std::string tickText(const std::vector<Display::TimelineTick>& ticks) {
  std::string text;
  for (const auto& tick : ticks) {
    // The separator goes in front of each tick but the first, so an empty tick list gives "" and
    // the length 1 case can be written as an empty string.
    if (!text.empty()) text += ", ";
    text += std::to_string(tick.step) + (tick.retiring ? "r" : "");
  }
  return text;
}

// The table fits one rule: the stride is the smallest power of two of which twelve exceed the
// length, and ticks are its multiples strictly between 0 and the length. Length 23 is below 12 *
// 2, so the stride is 2; length 24 is not, so it becomes 4. Past eight strides the odd multiples
// retire from the left (two at 10000, three at 22, four at 95), and they are the ones the doubled
// stride will drop.
TEST(NativeSimulationDisplayTests, TimelineTicksThinOutAsTheLengthGrowsTowardsTheNextStride) {
  // Odd multiples beyond the eighth are left out altogether: 18 is absent at length 22, and 9216
  // (nine times 1024) at length 10000. Even multiples stay unmarked, since they remain ticks after
  // the stride doubles.
  const struct {
    std::int64_t length;
    std::string ticks;
  } cases[] = {
      {1, ""},
      {2, "1"},
      {12, "2, 4, 6, 8, 10"},
      {16, "2, 4, 6, 8, 10, 12, 14"},
      {22, "2r, 4, 6r, 8, 10r, 12, 14, 16, 20"},
      {23, "2r, 4, 6r, 8, 10r, 12, 14r, 16, 20"},
      {24, "4, 8, 12, 16, 20"},
      // Eight strides exactly: nothing crowds; just short of twelve: all four odd ticks retire.
      {64, "8, 16, 24, 32, 40, 48, 56"},
      {95, "8r, 16, 24r, 32, 40r, 48, 56r, 64, 80"},
      {10000, "1024r, 2048, 3072r, 4096, 5120, 6144, 7168, 8192"},
  };
  for (const auto& c : cases) EXPECT_EQ(tickText(Display::timelineTicks(c.length)), c.ticks) << c.length;
}

// By the strides of the table above, the largest int64 length takes a stride of 2^60. Its seventh
// multiple fits, but the eighth is 2^63, one more than the type can hold, so a loop that adds the
// stride before comparing with the length would overflow, which is undefined for signed integers.
TEST(NativeSimulationDisplayTests, TimelineTicksOfTheLongestRunsDoNotOverflow) {
  for (const std::int64_t length : {std::int64_t{1} << 62, std::numeric_limits<std::int64_t>::max()}) {
    const auto ticks = Display::timelineTicks(length);
    // An assertion rather than an expectation, because front() and back() below are undefined on
    // an empty vector.
    ASSERT_FALSE(ticks.empty());
    // Strictly rising steps, together with the bounds on the first and last one, place every tick
    // between 0 and the length. A step that had wrapped to a negative value would break the rise.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i].step, ticks[i - 1].step);
    EXPECT_LT(ticks.back().step, length);
    EXPECT_GT(ticks.front().step, 0);
  }
}

TEST(NativeSimulationDisplayTests, CountsSpeedsStepsAndSeeds) {
  // The unit is chosen before rounding, so 999999 reads "1000.0k" and not "1.0M". The halves come
  // out as one-decimal formatting of a double gives them: 1.05 is stored slightly above the half
  // and gives 1.1, 1.25 is an exact tie and goes to the even 1.2, and 1.95 is stored slightly
  // below and gives 1.9.
  const std::pair<std::int64_t, std::string> counts[] = {
      {0, "0"},          {999, "999"},          {1000, "1.0k"},      {1050, "1.1k"},   {1250, "1.2k"},
      {1950, "1.9k"},    {999999, "1000.0k"},   {1000000, "1.0M"},   {12345678, "12.3M"}};
  for (const auto& [count, text] : counts) EXPECT_EQ(Display::compactCount(count), text) << count;

  // The singular belongs to a speed of exactly 1; a fraction such as 0.5 takes the plural. Whole
  // speeds show no decimals.
  EXPECT_EQ(Display::speedTitle(1), "1 step/s");
  EXPECT_EQ(Display::speedTitle(2), "2 steps/s");
  EXPECT_EQ(Display::speedTitle(100), "100 steps/s");
  EXPECT_EQ(Display::speedTitle(0.5), "0.5 steps/s");
  EXPECT_EQ(Display::stepText(12), "Step 12");

  // A seed is decimal text that is shown as sixteen hexadecimal digits when it fits an unsigned
  // 64-bit integer: 31 is 0x1f, padded with zeros.
  EXPECT_EQ(Display::seedLabel("31"), "Seed 0x000000000000001f");
  EXPECT_EQ(Display::seedLabel("18446744073709551615"), "Seed 0xffffffffffffffff");
  // 2^64 is one too large, so the text is shown as it was given instead of being clamped or
  // wrapped.
  EXPECT_EQ(Display::seedLabel("18446744073709551616"), "Seed 18446744073709551616");
  // The sign has to be rejected explicitly by a parser built on strtoull, which accepts "-1" and
  // returns 18446744073709551615.
  EXPECT_EQ(Display::seedLabel("-1"), "Seed -1");
  EXPECT_EQ(Display::seedLabel(std::nullopt), std::nullopt);
}

TEST(NativeSimulationDisplayTests, ConditionKindsReadOnlyTheirExactRawValues) {
  EXPECT_EQ(conditionKind("return"), NativeSimulationConditionKind::return_);
  // The round trip ties conditionKind to rawValue for each kind listed in allConditionKinds; a new
  // kind has to be in that list to be covered here.
  for (const NativeSimulationConditionKind kind : allConditionKinds) EXPECT_EQ(conditionKind(rawValue(kind)), kind);
  // Matching is case-sensitive, and empty or unknown text gives no kind instead of a default one.
  for (const char* text : {"Return", "unconditioned", ""}) EXPECT_EQ(conditionKind(text), std::nullopt) << text;
}

// Builds a snapshot with a run, whose initial and current state are both "a". The tables below use
// a default-constructed snapshot for the case without a run.
NativeSimulationSnapshot runSnapshot(std::int64_t cursor, std::int64_t head, Phase phase = Phase::paused) {
  NativeSimulationSnapshot snapshot;
  snapshot.phase = phase;
  snapshot.initialStateID = "a";
  snapshot.currentStateID = "a";
  snapshot.cursorStep = cursor;
  snapshot.timelineHead = head;
  return snapshot;
}

// Writes one digit per button, in button order, so that a table row can state the whole bar:
// "00110" means only the third and fourth buttons are enabled.
std::string enabledGlyphs(const Display::TransportState& state) {
  std::string text;
  for (const auto& button : state.buttons) text += button.enabled ? "1" : "0";
  return text;
}

TEST(NativeSimulationDisplayTests, TransportButtonsFollowTheRunTheCursorAndTheBusyFlag) {
  // The completion lies at step 10, past the head at 7. With cursor and head equal, it is what
  // keeps the last button enabled; the empty run, with no completion, has that button off.
  const NativeSimulationResult completion{10, "z", std::nullopt};
  // The busy row repeats the snapshot and cursor of the first row, so the flag alone accounts for
  // all five buttons going off. Playing changes the middle glyph but disables nothing.
  const struct {
    const char* name;
    NativeSimulationSnapshot snapshot;
    std::int64_t cursor;
    std::optional<NativeSimulationResult> completion;
    bool busy;
    std::string enabled;
    Glyph middle;
  } cases[] = {
      {"paused mid-run", runSnapshot(7, 12), 7, std::nullopt, false, "11111", Glyph::play},
      {"at the start of an empty run", runSnapshot(0, 0), 0, std::nullopt, false, "00110", Glyph::play},
      {"playing", runSnapshot(7, 12, Phase::playing), 7, std::nullopt, false, "11111", Glyph::pause},
      {"busy", runSnapshot(7, 12), 7, std::nullopt, true, "00000", Glyph::play},
      {"at the head before a completion", runSnapshot(7, 7), 7, completion, false, "11111", Glyph::play},
      {"no run", NativeSimulationSnapshot{}, 0, std::nullopt, false, "00000", Glyph::play},
  };
  for (const auto& c : cases) {
    const auto state = Display::transportState(c.snapshot, c.cursor, c.completion, c.busy);
    EXPECT_EQ(enabledGlyphs(state), c.enabled) << c.name;
    // The middle button, at index 2, is the one that switches between play and pause. Its glyph is
    // compared even when the button is disabled, where it stays at play.
    EXPECT_EQ(state.buttons[2].glyph, c.middle) << c.name;
  }
  const auto configuring = Display::transportState(runSnapshot(3, 5, Phase::configuring), 3, std::nullopt, false);
  // Both glyphs are asked for, so the check holds whichever of them the middle button carries in
  // this phase.
  EXPECT_FALSE(configuring.isEnabled(Glyph::play));
  EXPECT_FALSE(configuring.isEnabled(Glyph::pause));
}

TEST(NativeSimulationDisplayTests, ActionsForEachStageOfARun) {
  using Action = Display::Action;
  NativeSimulationSnapshot impossible = runSnapshot(4, 4);
  impossible.impossibleResult = NativeSimulationResult{4, "a", std::nullopt};
  // A start shows up in two ways: as isStarting in the snapshot, which leaves no action at all,
  // and as the separate pending argument, which offers only a cancel.
  NativeSimulationSnapshot starting = runSnapshot(0, 0);
  starting.isStarting = true;
  const struct {
    const char* name;
    NativeSimulationSnapshot snapshot;
    // These are passed on to Display::actions in this order. Without a condition, a run can only
    // be stopped, even at its head.
    bool condition, completion, pending;
    std::vector<Action> actions;
  } cases[] = {
      {"no run", NativeSimulationSnapshot{}, true, false, false, {Action::start}},
      {"a start pending", NativeSimulationSnapshot{}, true, false, true, {Action::cancel}},
      {"restoring", starting, true, false, false, {}},
      {"completed", runSnapshot(4, 4), true, true, false, {Action::runAgain, Action::replay, Action::continue_, Action::stop}},
      {"no condition", runSnapshot(4, 4), false, false, false, {Action::stop}},
      {"impossible", impossible, true, false, false, {Action::runAgain, Action::stop}},
  };
  // Comparing whole vectors checks the order of the actions as well as which ones are offered.
  for (const auto& c : cases)
    EXPECT_EQ(Display::actions(c.snapshot, c.condition, c.completion, c.pending), c.actions) << c.name;
  EXPECT_EQ(Display::title(Action::runAgain), "Run again");
  EXPECT_TRUE(Display::isPrimary(Action::start));
  EXPECT_FALSE(Display::isPrimary(Action::stop));
}

TEST(NativeSimulationDisplayTests, StatusTextsInTheirOrderOfPrecedence) {
  using Condition = NativeSimulationEndCondition;
  // One result serves four rows below: the sentence is picked by the kind of condition, so step 4
  // reads as hit, left, returned or visited.
  NativeSimulationSnapshot hit = runSnapshot(4, 4);
  hit.result = NativeSimulationResult{4, "z", std::nullopt};
  NativeSimulationSnapshot split = runSnapshot(7, 7);
  split.result = NativeSimulationResult{7, "r", "b"};
  // Copied from the hit so that a result is present too. The rows then show the precedence: the
  // engine's error beats the action error, that beats the storage error, and each of them beats
  // the result.
  NativeSimulationSnapshot failed = hit;
  failed.error = "Engine transport failed: x";
  NativeSimulationSnapshot impossible = runSnapshot(3, 3);
  impossible.impossibleResult = NativeSimulationResult{3, "a", std::nullopt};
  NativeSimulationSnapshot starting;
  starting.isStarting = true;
  const Condition hitting = Condition::hitting({"z"});
  const struct {
    const char* name;
    NativeSimulationSnapshot snapshot;
    std::optional<Condition> condition;
    // An empty pair of braces in these columns is an absent optional, not an empty string.
    std::optional<std::string> actionError, storageError, status;
  } cases[] = {
      {"hit", hit, hitting, {}, {}, "Hit the target set at step 4."},
      {"escaped", hit, Condition::escape({"a"}), {}, {}, "Left the escape set at step 4."},
      {"returned", hit, Condition::positiveReturn(), {}, {}, "Returned to the start at step 4."},
      {"covered", hit, Condition::cover(), {}, {}, "Visited every state by step 4."},
      {"set B first", split, Condition::splitting({"l"}, {"r"}), {}, {}, "Reached set B first, at step 7."},
      {"engine error", failed, hitting, "refused", {}, "Engine transport failed: x"},
      {"action error", hit, hitting, "refused", "disk full", "refused"},
      {"storage error", hit, hitting, {}, "disk full", "disk full"},
      {"starting", starting, hitting, {}, {}, "Starting\u2026"},
      {"impossible", impossible, hitting, {}, {}, "The end condition can no longer be met (step 3)."},
      {"nothing to say", runSnapshot(2, 2), hitting, {}, {}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Display::statusText(c.snapshot, c.condition, c.actionError, c.storageError), c.status) << c.name;
  NativeSimulationSnapshot splitA = split;
  // Only the outcome changes while the result's state stays "r", which shows that the set named in
  // the text comes from the outcome and not from the state.
  splitA.result->outcome = "a";
  EXPECT_EQ(Display::statusText(splitA, Condition::splitting({"l"}, {"r"}), {}, {}), "Reached set A first, at step 7.");
}

// Sets just the row order and the status. Tests that need frequencies or a closed class add them
// afterwards.
NativeSimulationObservation observation(std::vector<std::string> order, std::string status) {
  NativeSimulationObservation result;
  result.observedNodeOrder = std::move(order);
  result.stationaryStatus = std::move(status);
  return result;
}

TEST(NativeSimulationDisplayTests, DistributionRowsAndTheirNote) {
  // Maps state ids to shown names. An id without an entry, such as "l" and "m" below, is shown as
  // itself.
  const Display::StateNames names{{"a", "a"}, {"b", "Beta"}};
  NativeSimulationObservation twoStates = observation({"a", "b"}, "unique");
  twoStates.observed = {{{"a", 0.5}, {"b", 0.5}}};
  // Values are rounded to three decimals, so 1/3 and 2/3 read 0.333 and 0.667.
  twoStates.stationary = {{{"a", 1.0 / 3}, {"b", 2.0 / 3}}};
  EXPECT_EQ(Display::distributionRows(twoStates, names),
            (std::vector<Display::DistributionRow>{{"a", "a", "0.500", "0.333"}, {"b", "Beta", "0.500", "0.667"}}));
  EXPECT_EQ(Display::distributionNote(twoStates), std::nullopt);

  // Before any run, and with the stationary distribution still pending: dashes throughout.
  const NativeSimulationObservation pending = observation({"l", "m"}, "pending");
  EXPECT_EQ(Display::distributionRows(pending, names),
            (std::vector<Display::DistributionRow>{{"l", "l", "\u2014", "\u2014"}, {"m", "m", "\u2014", "\u2014"}}));
  EXPECT_EQ(Display::distributionNote(pending), "Computing the stationary distribution\u2026");
  // The note depends on the status and not on the rows, so an observation without any states is
  // enough here.
  EXPECT_EQ(Display::distributionNote(observation({}, "waiting")),
            "The stationary distribution depends on the closed class the walk enters.");
  EXPECT_EQ(Display::distributionNote(observation({}, "unavailable")), "No stationary distribution is available.");

  // A stationary entry shows only while the distribution is unique; a missing entry is a dash.
  NativeSimulationObservation waiting = twoStates;
  waiting.stationaryStatus = "waiting";
  EXPECT_EQ(Display::distributionRows(waiting, names)[0].stationary, "\u2014");
  // State "a" has no entry in either list and must show dashes, because "0.000" would claim a
  // known frequency of zero.
  NativeSimulationObservation partial = twoStates;
  partial.stationary = {{{"b", 1.0}}};
  partial.observed = {{{"b", 1.0}}};
  EXPECT_EQ(Display::distributionRows(partial, names)[0], (Display::DistributionRow{"a", "a", "\u2014", "\u2014"}));
  // Entries in another order than the rows, a state's first entry standing for it.
  NativeSimulationObservation shuffled = twoStates;
  // "b" occurs twice, and the first entry, 0.25, is the one shown, neither the later 0.5 nor the
  // sum. Rows keep the observed node order whatever the order of the entries.
  shuffled.observed = {{{"b", 0.25}, {"a", 0.75}, {"b", 0.5}}};
  shuffled.stationary = {{{"b", 0.2}, {"a", 0.8}}};
  EXPECT_EQ(Display::distributionRows(shuffled, names),
            (std::vector<Display::DistributionRow>{{"a", "a", "0.750", "0.800"}, {"b", "Beta", "0.250", "0.200"}}));

  NativeSimulationObservation conditioned = twoStates;
  conditioned.closedClassContext = NativeSimulationObservation::ClassContext{{"a", "b"}, 5, 0.1, 0.25, true};
  EXPECT_EQ(Display::distributionNote(conditioned),
            "Observed frequencies count from step 5, when the walk entered its closed class.");
  // Entering the class at step 0 means that the count covers the whole run, so there is nothing to
  // explain.
  conditioned.closedClassContext->entryStep = 0;
  EXPECT_EQ(Display::distributionNote(conditioned), std::nullopt);
}

TEST(NativeSimulationDisplayTests, TheoryTextsOfCanonicalValues) {
  EXPECT_EQ(Display::theoryText(json(R"({"$type":"string","value":"2/3 \u2248 0.67"})")), "2/3 \u2248 0.67");
  // For an object the text field is shown unchanged; the estimated flag adds nothing to it.
  EXPECT_EQ(Display::theoryText(canonical(R"({"text":"\u2248 2.500","estimated":true})")), "\u2248 2.500");
  // A tagged number and an unknown tag both end in the same fixed word instead of an exception.
  EXPECT_EQ(Display::theoryText(json(R"({"$type":"number","value":"3"})")), "Unavailable");
  EXPECT_EQ(Display::theoryText(json(R"({"$type":"nonsense"})")), "Unavailable");
}

NativeSimulationExperimentHistory history(const std::string& summary) {
  // Only the summary varies between the report tests, so the other members stay empty.
  return NativeSimulationExperimentHistory{std::nullopt, {}, json(summary), {}};
}

TEST(NativeSimulationDisplayTests, ReportLinesOfEachSummaryKind) {
  using Lines = std::vector<std::string>;
  // The mean in the summary is 7 / 2, taken over the two samples and not over the three runs: a
  // run can end without giving a sample.
  EXPECT_EQ(Display::reportLines(
                history(R"({"runCount":3,"sampleCount":2,"kind":"hitting","totalStoppingTime":7,"meanStoppingTime":3.5})"),
                "9"),
            (Lines{"Runs: 3 \u00b7 Samples: 2", "Mean stopping time: 3.50", "Exact: 9"}));
  EXPECT_EQ(Display::reportLines(history(R"({"runCount":4,"sampleCount":4,"kind":"splitting",
                "counts":{"a":2,"b":1,"neither":1},"proportions":{"a":0.5,"b":0.25,"neither":0.25}})"),
                                 "1/2 \u2248 0.50"),
            (Lines{"Runs: 4 \u00b7 Samples: 4", "A first: 2 (0.50) \u00b7 B first: 1 (0.25) \u00b7 Neither: 1 (0.25)",
                   "Exact: 1/2 \u2248 0.50"}));
  // With no samples the proportions are null, and the counts appear without their parentheses.
  // Without an exact text its line is left out.
  EXPECT_EQ(Display::reportLines(history(R"({"runCount":1,"sampleCount":0,"kind":"splitting",
                "counts":{"a":0,"b":0,"neither":1},"proportions":null})"),
                                 std::nullopt),
            (Lines{"Runs: 1 \u00b7 Samples: 0", "A first: 0 \u00b7 B first: 0 \u00b7 Neither: 1"}));
  // A null mean keeps its line and shows a dash, unlike a missing exact text.
  EXPECT_EQ(Display::reportLines(history(R"({"runCount":2,"sampleCount":0,"kind":"cover","meanStoppingTime":null})"),
                                 std::nullopt),
            (Lines{"Runs: 2 \u00b7 Samples: 0", "Mean stopping time: \u2014"}));
  EXPECT_EQ(Display::reportLines(history(R"({"runCount":2,"sampleCount":2,"metric":null})"), std::nullopt),
            (Lines{"Runs: 2 \u00b7 Samples: 2"}));
  EXPECT_EQ(Display::reportLines(std::nullopt, std::nullopt), (Lines{"No completed runs yet."}));
  // Zero runs read the same as no history at all, yet the exact value is still appended.
  EXPECT_EQ(Display::reportLines(history(R"({"runCount":0,"sampleCount":0})"), "9"),
            (Lines{"No completed runs yet.", "Exact: 9"}));
}

TEST(NativeSimulationDisplayTests, ReturnLineOfTheCurrentState) {
  const Display::StateNames names{{"B", "Bee"}};
  // Splices the observed part into the JSON as text, so it has to be a complete object. The
  // theoretical part is fixed at 3/1, which must read "3" with no denominator.
  const auto row = [](const std::string& observed) {
    return json(R"({"stateId":"B","observed":)" + observed + R"(,"theoretical":{"stateId":"B","status":"finite",
      "value":{"$type":"rational","numerator":"3","denominator":"1"}}})");
  };
  EXPECT_EQ(Display::returnLine(row(R"({"status":"finite","value":4.5,"completedReturnCount":2})"), names),
            "Return time to Bee: observed 4.50 over 2 returns \u00b7 exact 3");
  // A whole JSON number still gets two decimals, and a count of one takes the singular.
  EXPECT_EQ(Display::returnLine(row(R"({"status":"finite","value":6,"completedReturnCount":1})"), names),
            "Return time to Bee: observed 6.00 over 1 return \u00b7 exact 3");
  // Without an observed value both the number and the "over ... returns" part give way to a dash,
  // while the exact value stays.
  EXPECT_EQ(Display::returnLine(row(R"({"status":"unavailable","completedReturnCount":0})"), names),
            "Return time to Bee: observed \u2014 \u00b7 exact 3");
}

} // namespace
} // namespace zelvora::native_simulation_display_tests
