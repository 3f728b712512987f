/*
 * Checks two parts of the simulation layer: decoding a helper's trajectory block into edge
 * indices, and the end conditions that decide when a run stops. The helpers build a block as JSON,
 * decode walks the listed edges from a given start state through the shared transition table, and
 * any refusal arrives as a NativeSimulationError whose message is compared. The end condition
 * tests take the saved JSON form, the canonical request form and the per-step verdict in turn.
 */
#include "Simulation/NativeSimulationTrajectoryBlock.hpp"

#include <gtest/gtest.h>

#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::native_simulation_trajectory_block_tests {
namespace {

// Tembry writes the start time and count as canonical numbers.
EngineJSON integerTag(const char* text) {
  // The number travels as text inside the tag, so a count such as 2305843009213693952 reaches the
  // decoder digit for digit instead of passing through a double.
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(text)}});
}

// Nothing here compares count with data, so a test can pair any count with any payload.
EngineJSON block(const char* startTime, const char* count, const char* data,
                 const char* encoding = "uint32-le-base64-v1") {
  return canonicalObject({{"startTime", integerTag(startTime)},
                          {"edgeIndices", canonicalObject({{"encoding", canonicalString(encoding)},
                                                           {"count", integerTag(count)},
                                                           {"data", canonicalString(data)}})}});
}

// a -e0-> b, b -e1-> a, b -e2-> b
const std::vector<NativeSimulationTransition> transitions{{"e0", "a", "b"}, {"e1", "b", "a"}, {"e2", "b", "b"}};

// An empty string means the block was accepted. Only NativeSimulationError is turned into text; an
// exception of another type leaves the function and fails the calling test.
std::string failure(const EngineJSON& value, std::int64_t start = 10, const char* state = "a") {
  try {
    NativeSimulationTrajectoryBlock::decode(value, start, transitions, state);
  } catch (const NativeSimulationError& error) {
    return error.message();
  }
  return "";
}

// The three indices form a connected walk from a: e0 leads to b, e2 stays on b, e1 returns to a.
// An empty block is valid and yields no indices, and the last case begins at b because e1 leaves
// from there.
TEST(NativeSimulationTrajectoryBlock, DecodesEdgeIndices) {
  // 0, 2, 1 as little-endian 32-bit words.
  EXPECT_EQ(NativeSimulationTrajectoryBlock::decode(block("10", "3", "AAAAAAIAAAABAAAA"), 10, transitions, "a"),
            (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(NativeSimulationTrajectoryBlock::decode(block("10", "0", ""), 10, transitions, "a"), std::vector<std::uint32_t>{});
  EXPECT_EQ(NativeSimulationTrajectoryBlock::decode(block("0", "1", "AQAAAA=="), 0, transitions, "b"),
            std::vector<std::uint32_t>{1});
}

TEST(NativeSimulationTrajectoryBlock, RefusesMalformedBlocks) {
  const std::string invalid = "The helper returned an invalid trajectory block.";
  // Each of the first ten rows breaks one thing: start time, encoding name, count, payload or a
  // missing key. A start time of 11 fails because the caller expects 10. At four bytes an index,
  // 2^61 entries need 2^63 bytes, one more than a signed 64-bit integer holds. The last two rows
  // are well formed and fail later, on the table lookup and on the walk, with messages of their
  // own.
  const std::pair<EngineJSON, std::string> cases[] = {
      {block("11", "1", "AAAAAA=="), invalid},
      {block("10", "1", "AAAAAA==", "uint16-le-base64-v1"), invalid},
      {block("10", "-1", ""), invalid},
      {block("10", "2305843009213693952", ""), invalid},  // 2^61
      {block("10", "1", "AAAAAAA="), invalid},            // 5 bytes
      {block("10", "1", "AAAAAA"), invalid},              // no padding
      {block("10", "1", "AAAA\nAA=="), invalid},
      {block("10", "1", "AA=AAA=="), invalid},
      {block("10", "1", "AAAA-A=="), invalid},
      {canonicalObject({{"startTime", integerTag("10")}}), invalid},
      {block("10", "1", "AwAAAA=="), "The trajectory references an unknown edge."},
      {block("10", "2", "AAAAAAAAAAA="), "The trajectory does not continue its previous state."},
  };
  for (const auto& [value, message] : cases) EXPECT_EQ(failure(value), message) << value.encode();
  // The payload matches the table's first row; what differs is the start state, which is not the
  // source of the first edge.
  EXPECT_EQ(failure(block("10", "1", "AAAAAA=="), 10, "b"), "The trajectory does not continue its previous state.");
}

TEST(NativeSimulationEndCondition, DecodesSavedConditions) {
  using Condition = NativeSimulationEndCondition;
  // The unconditioned row yields nullopt and ignores its other key, even though 5 is no list.
  // State lists become sets, so b, a, b equals {a, b}, and an empty escape set is accepted.
  const std::pair<const char*, std::optional<Condition>> cases[] = {
      {R"({"kind":"unconditioned","targetStateIds":5})", std::nullopt},
      {R"({"kind":"return"})", Condition::positiveReturn()},
      {R"({"kind":"cover"})", Condition::cover()},
      {R"({"kind":"hitting","targetStateIds":["b","a","b"]})", Condition::hitting({"a", "b"})},
      {R"({"kind":"escape","escapeSetStateIds":[]})", Condition::escape({})},
      {R"({"kind":"splitting","setAStateIds":["a"],"setBStateIds":["b"]})", Condition::splitting({"a"}, {"b"})},
  };
  for (const auto& [json, condition] : cases)
    EXPECT_EQ(Condition::decodeSaved(EngineJSON::decode(json)), condition) << json;

  // The kind is matched with its case, so "Return" is refused. One non-string id spoils a whole
  // list, and splitting needs both of its sets.
  for (const char* invalid : {R"({"kind":"hitting","targetStateIds":["a",1]})", R"({"kind":"hitting"})",
                              R"({"kind":"splitting","setAStateIds":["a"]})", R"({"kind":"Return"})", R"({"kind":1})", "[]"}) {
    try {
      Condition::decodeSaved(EngineJSON::decode(invalid));
      // This records a failure without leaving the test, so the remaining inputs are still tried.
      ADD_FAILURE() << invalid;
    } catch (const NativeSimulationError& error) {
      EXPECT_EQ(error.message(), "The saved experiment end condition is invalid.") << invalid;
    }
  }
}

TEST(NativeSimulationEndCondition, WritesRequestObjectsAndTestsSteps) {
  using Condition = NativeSimulationEndCondition;
  // Ids are written in text order, not numeric order, which puts s10 between s1 and s2. Object
  // keys are sorted too, so escapeSetStateIds comes before kind.
  EXPECT_EQ(Condition::splitting({"s2", "s10", "s1"}, {"x"}).canonicalObject().encode(),
            R"({"kind":"splitting","setAStateIds":["s1","s10","s2"],"setBStateIds":["x"]})");
  EXPECT_EQ(Condition::escape({"a"}).canonicalObject().encode(), R"({"escapeSetStateIds":["a"],"kind":"escape"})");
  EXPECT_EQ(Condition::positiveReturn().canonicalObject().encode(), R"({"kind":"return"})");
  EXPECT_EQ(Condition::cover().kind(), "cover");

  const Condition::StateSet all{"a", "b", "c"};
  struct Case {
    Condition condition;
    std::int64_t step;
    const char* state;
    Condition::StateSet visited;
    std::optional<NativeSimulationResult> result;
  };
  // Hitting and escape can finish at step 0, but a return needs a positive step even when the run
  // already stands on its start state. For splitting, the third result field names the set that
  // was reached, not a state: landing on c, a member of the second set, gives "b". Cover looks at
  // the visited set alone: at step 6 the state is c, but visited lacks c, so the run goes on. A
  // caller must therefore add the current state to visited before asking.
  const Case cases[] = {
      {Condition::hitting({"a"}), 0, "a", {"a"}, NativeSimulationResult{0, "a", std::nullopt}},
      {Condition::hitting({"c"}), 3, "b", {"a", "b"}, std::nullopt},
      {Condition::escape({"a", "b"}), 0, "c", {"c"}, NativeSimulationResult{0, "c", std::nullopt}},
      {Condition::escape({"a", "b"}), 2, "b", {"a", "b"}, std::nullopt},
      {Condition::splitting({"b"}, {"c"}), 4, "c", {"a", "c"}, NativeSimulationResult{4, "c", "b"}},
      {Condition::splitting({"b"}, {"c"}), 4, "b", {"a", "b"}, NativeSimulationResult{4, "b", "a"}},
      {Condition::positiveReturn(), 0, "a", {"a"}, std::nullopt},
      {Condition::positiveReturn(), 5, "a", {"a", "b"}, NativeSimulationResult{5, "a", std::nullopt}},
      {Condition::cover(), 6, "c", {"a", "b"}, std::nullopt},
      {Condition::cover(), 7, "c", {"a", "b", "c"}, NativeSimulationResult{7, "c", std::nullopt}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.condition.result(c.step, c.state, "a", c.visited, all), c.result) << c.condition.kind() << " " << c.step;
}

} // namespace
} // namespace zelvora::native_simulation_trajectory_block_tests
