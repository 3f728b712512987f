/*
 * Checks the saved form of calculator inputs, in which state ids are written as indices into a
 * state list and turned back into ids on reading. Encoding projects each card's inputs to the
 * members that belong to its key and tidies the stacks. Decoding needs a matching version and
 * graph key, then drops or blanks the parts that do not fit.
 */
#include "Dynamics/ChainCalculatorRecovery.hpp"

#include <gtest/gtest.h>

namespace zelvora::chain_calculator_recovery_tests {
namespace {

using ChainCalculatorRecovery::Entry;

// Position is what gets stored: "n3" is written as 2, so reading with another order would give
// other states.
const std::vector<std::string> states{"n1", "n2", "n3"};

EngineJSON json(std::string_view text) {
  return EngineJSON::decode(text);
}

// Each stored entry is a [key, {current, undo, redo}] pair, and this returns the first one, so
// at(0) is the key and at(1) the inputs.
EngineJSON stored(const Entry& entry, std::size_t limit = 200) {
  return ChainCalculatorRecovery::encode({entry}, "g", states, limit).member("entries")->arrayPayload()->at(0);
}

TEST(ChainCalculatorRecovery, KeepsACardsInputsWithStatesAsIndices) {
  struct Case {
    const char* key;
    const char* current;
    const char* stored;
  };
  // "n9" is not in states and becomes null, while an empty selection stays "". "other" is dropped,
  // as is selectedStateId for "mixing" and "spectral", and an unknown key keeps no members at all.
  const Case cases[] = {
      {"splitting", R"({"selectedStateId":"n3","setAStateIds":["n1","n9"],"setBStateIds":[],"other":1})",
       R"({"selectedStateId":2,"setAStateIds":[0,null],"setBStateIds":[]})"},
      {"return", R"({"selectedStateId":"","probabilityDisplay":"fraction"})",
       R"({"selectedStateId":"","probabilityDisplay":"fraction"})"},
      {"mixing", R"({"selectedStateId":"n1","epsilonText":"1/8"})", R"({"epsilonText":"1/8"})"},
      {"spectral", R"({"selectedStateId":"n1"})", "{}"},
      {"unknown", R"({"selectedStateId":"n1"})", "{}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stored({c.key, json(c.current), {}, {}}),
              json(std::string(R"([")") + c.key + R"(",{"current":)" + c.stored + R"(,"undo":[],"redo":[]}])"))
        << c.key;
}

TEST(ChainCalculatorRecovery, StacksDropRepeatsAndTrailingCurrentAndKeepTheLimit) {
  const EngineJSON a = json(R"({"epsilonText":"a"})"), b = json(R"({"epsilonText":"b"})"),
                   c = json(R"({"epsilonText":"c","selectedStateId":"n1"})");
  // Collapsing neighbours turns a, a, b, c, c into a, b, c; the last c equals current and goes,
  // leaving a, b. A limit of 1 then keeps the newer b.
  const Entry entry{"mixing", c, {a, a, b, c, c}, {}};
  const EngineJSON projectedC = json(R"({"epsilonText":"c"})");
  EXPECT_EQ(*stored(entry).arrayPayload()->at(1).member("undo"), EngineJSON(EngineJSON::Array{a, b}));
  EXPECT_EQ(*stored(entry, 1).arrayPayload()->at(1).member("undo"), EngineJSON(EngineJSON::Array{b}));

  const auto decoded =
      ChainCalculatorRecovery::decode(ChainCalculatorRecovery::encode({entry}, "g", states, 200), "g", states, 200);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, (std::vector<Entry>{{"mixing", projectedC, {a, b}, {}}}));
}

TEST(ChainCalculatorRecovery, DecodingSkipsWhatDoesNotBelong) {
  const auto decode = [](std::string_view text) {
    return ChainCalculatorRecovery::decode(json(text), "g", states, 1);
  };
  // A wrong or fractional version, another graph key, missing entries or a non-object root gives
  // no result, unlike an empty entries array, which gives an empty list.
  for (const char* other : {R"({"version":2,"graphKey":"g","entries":[]})",
                            R"({"version":1,"graphKey":"h","entries":[]})", R"({"version":1,"graphKey":"g"})",
                            R"({"version":1.5,"graphKey":"g","entries":[]})", "[]"})
    EXPECT_FALSE(decode(other)) << other;
  EXPECT_EQ(decode(R"({"version":1,"graphKey":"g","entries":[]})"), std::vector<Entry>());

  // The unknown key and the "return" whose undo is an object are skipped whole. In the next
  // "return", index 7 is out of range and becomes null, and the limit of 1 keeps just the last
  // undo item, where 3 reads as empty inputs. For "hitting", only the number 1 is a usable index.
  const auto entries = decode(
      R"({"version":1,"graphKey":"g","entries":[)"
      R"(["nope",{"current":{},"undo":[],"redo":[]}],)"
      R"(["return",{"current":{},"undo":{},"redo":[]}],)"
      R"(["return",{"current":{"selectedStateId":7},"undo":[{"selectedStateId":0},{"selectedStateId":2.0},3],"redo":[]}],)"
      R"(["hitting",{"current":{"targetStateIds":[1,"n1",true,-1]},"undo":[],"redo":[]}]]})");
  ASSERT_TRUE(entries);
  EXPECT_EQ(*entries, (std::vector<Entry>{{"return", json(R"({"selectedStateId":null})"), {json("{}")}, {}},
                                          {"hitting", json(R"({"targetStateIds":["n2",null,null,null]})"), {}, {}}}));
  // A whole number written as 2.0 still counts as index 2.
  const auto second = decode(
      R"({"version":1,"graphKey":"g","entries":[["return",{"current":{},"undo":[{"selectedStateId":2.0}],"redo":[]}]]})");
  EXPECT_EQ(second->at(0).undo, std::vector<EngineJSON>{json(R"({"selectedStateId":"n3"})")});
}

} // namespace
} // namespace zelvora::chain_calculator_recovery_tests
