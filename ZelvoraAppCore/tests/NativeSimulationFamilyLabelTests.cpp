/*
 * Checks how a list of archetype matches turns into a family label: a plain text and, for lazy
 * walks, a LaTeX fraction with the suffix that follows it. The helpers build JSON texts, profile()
 * wraps and encodes them, and fromProfile reads the result. The last test covers input that must
 * raise an error instead of giving an empty label.
 */
#include "Simulation/NativeSimulationFamilyLabel.hpp"

#include <gtest/gtest.h>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Simulation/NativeSimulationError.hpp"

namespace zelvora::native_simulation_family_label_tests {
namespace {

using Label = NativeSimulationFamilyLabel;

// The canonical profile of the given matches (a JSON array text), ok unless told otherwise.
EngineJSON profile(const std::string& matches, const char* ok = R"("ok":true,)") {
  // The ok text brings its own trailing comma, so a caller can leave the member out altogether
  // without breaking the JSON.
  return ChainCanonicalCodec::encode(EngineJSON::decode("{" + std::string(ok) + R"("matches":)" + matches + "}"), true);
}

std::string lazy(const char* archetype, const char* numerator, const char* denominator) {
  return std::string(R"({"archetypeId":")") + archetype + R"(","parameters":{"holdingProbability":{"$type":"rational","numerator":")" +
         numerator + R"(","denominator":")" + denominator + R"("}}})";
}

// The dimension goes in unquoted, so a caller can pass 4.5 or a quoted "3" to try values that are
// not whole numbers.
std::string hypercube(const char* dimension) {
  return std::string(R"({"archetypeId":"hypercube-support","parameters":{"dimension":)") + dimension + "}}";
}

TEST(NativeSimulationFamilyLabel, NamesTheFirstFamilyMatched) {
  struct Case {
    std::string matches;
    Label label;
  };
  // Position in the list does not decide the name: deterministic-cycle wins although cycle-support
  // stands first, and dimension 3 wins over an earlier 2. A dimension that is missing, fractional
  // or a string counts as 0. A lazy walk without a family gives an empty label, and a holding
  // probability of 1/1 is written as 1 without fraction parts.
  const Case cases[] = {
      {R"([{"archetypeId":"cycle-support"},{"archetypeId":"deterministic-cycle"}])", {"Deterministic Cycle", {}, {}}},
      {R"([{"archetypeId":"path-support"},{"archetypeId":"gamblers-ruin"}])", {"Gambler\u2019s Ruin", {}, {}}},
      {R"([{"archetypeId":"birth-death-chain"}])", {"Birth\u2013Death Chain", {}, {}}},
      {"[" + hypercube("2") + "]", {"Square", {}, {}}},
      {"[" + hypercube("3") + "]", {"Cube", {}, {}}},
      {"[" + hypercube("5") + "]", {"5D Hypercube", {}, {}}},
      {"[" + hypercube("4.5") + "]", {"0D Hypercube", {}, {}}},
      {"[" + hypercube(R"("3")") + "]", {"0D Hypercube", {}, {}}},
      {R"([{"archetypeId":"hypercube-support"}])", {"0D Hypercube", {}, {}}},
      {"[" + hypercube("2") + "," + hypercube("3") + "]", {"Cube", {}, {}}},
      {R"([{"archetypeId":"lazy-simple-random-walk"},"star-support",{"archetypeId":"other"}])", {"", {}, {}}},
      {R"([{"archetypeId":"cycle-support"},)" + lazy("lazy-simple-random-walk", "1", "2") + "]",
       {"1/2-lazy walk on a cycle", "\\frac{1}{2}", "-lazy walk on a cycle"}},
      {"[" + hypercube("4") + "," + lazy("lazy-hypercube-random-walk", "1", "3") + "]",
       {"1/3-lazy walk on a 4D hypercube", "\\frac{1}{3}", "-lazy walk on a 4D hypercube"}},
      {"[" + hypercube("3") + "," + lazy("lazy-hypercube-random-walk", "1", "3") + "," + lazy("lazy-simple-random-walk", "2", "5") + "]",
       {"2/5-lazy walk on a cube", "\\frac{2}{5}", "-lazy walk on a cube"}},
      {R"([{"archetypeId":"birth-death-chain"},)" + lazy("lazy-simple-random-walk", "-1", "4") + "]",
       {"-1/4-lazy walk on a birth\u2013death chain", "\\frac{-1}{4}", "-lazy walk on a birth\u2013death chain"}},
      {R"([{"archetypeId":"cycle-support"},)" + lazy("lazy-simple-random-walk", "1", "1") + "]", {"1-lazy walk on a cycle", {}, {}}},
      {R"([{"archetypeId":"cycle-support"},{"archetypeId":"lazy-simple-random-walk","parameters":{}}])", {"Cycle", {}, {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Label::fromProfile(profile(c.matches)), c.label) << c.matches;
  // The flag must be the boolean true; false, the string "true" and a missing member each give the
  // empty label, even with a usable match.
  for (const char* ok : {R"("ok":false,)", R"("ok":"true",)", ""})
    EXPECT_EQ(Label::fromProfile(profile(R"([{"archetypeId":"cycle-support"}])", ok)), Label()) << ok;
}

TEST(NativeSimulationFamilyLabel, PassesOnUnreadableValues) {
  EXPECT_THROW(Label::fromProfile(EngineJSON::decode(R"({"ok":true})")), ChainSourceError);
  // A missing holding probability merely drops the lazy wording, but one that is present and not a
  // tagged rational, like this plain string, must raise an error.
  const EngineJSON unreadable = profile(
      R"([{"archetypeId":"cycle-support"},{"archetypeId":"lazy-simple-random-walk","parameters":{"holdingProbability":"1/2"}}])");
  try {
    Label::fromProfile(unreadable);
    ADD_FAILURE() << "an unreadable holding probability must fail";
  } catch (const NativeSimulationError& error) {
    EXPECT_EQ(error.message(), "Invalid canonical rational.");
  }
  // A null suffix and an absent fraction both read as empty, while the text is required.
  EXPECT_EQ(Label::decode(EngineJSON::decode(R"({"text":"Cycle","suffix":null})")), (Label{"Cycle", {}, {}}));
  EXPECT_THROW(Label::decode(EngineJSON::decode(R"({"suffix":"x"})")), EngineJSON::DecodingError);
}

} // namespace
} // namespace zelvora::native_simulation_family_label_tests
