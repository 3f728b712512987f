/*
 * Checks how a saved analysis result is turned into display data for a chain. The tagged JSON is
 * decoded, its state ids are sorted by the requested order, and exact fractions become text or
 * LaTeX. Odd or missing members fall back to defaults, while a result without "ok" set to true
 * gives nothing.
 */
#include <gtest/gtest.h>

#include "Dynamics/ChainDynamicsRestorationPreparation.hpp"
#include "Engine/ChainSourceError.hpp"
#include "support/DynamicsTestSupport.hpp"

namespace zelvora::chain_dynamics_analysis_data_tests {
namespace {

using ChainDynamicsRestorationPreparation::restoredAnalysis;
using DynamicsTestSupport::chainOf;
using DynamicsTestSupport::json;
using DynamicsTestSupport::tagged;

std::string rational(const char* numerator, const char* denominator = "1") {
  return std::string(R"({"$type":"rational","numerator":")") + numerator + R"(","denominator":")" + denominator + R"("})";
}

// States a, b, c named b, A and C: by name, ignoring case, the order is b, a, c.
const ChainGraph chain = chainOf({{"a", "b"}, {"b", "A"}, {"c", "C"}});

// The ids are listed out of order on purpose, so that sorting shows. The second class has no flags
// or period, and 0.5 and "half" stand where exact rationals are expected.
const std::string analysis =
    R"({"ok":true,"recurrentIds":["c","a","b"],"transientIds":[],"irreducible":true,"uniqueStationary":true,"period":1,)"
    R"("hasUniformStationaryDistribution":false,)"
    R"("communicatingClasses":[{"stateIds":["c","b","a"],"closed":true,"recurrent":true,"period":1},{"stateIds":["x"]}],)"
    R"("stationaryGroups":[{"stateIds":["c","a"],"value":)" + rational("1", "4") + R"(},{"stateIds":["b"],"value":0.5}],)"
    R"("stationaryClassDistributions":[{"classIndex":2,"stateIds":["c","a","b"],"stationary":[)" + rational("1", "4") +
    R"(,"half",)" + rational("1", "4") + "]}]}";

TEST(ChainDynamicsAnalysisData, ClassesGroupsAndFormulasInStateOrder) {
  const std::optional<ChainAnalysisData> data = restoredAnalysis(chain, tagged(analysis), "default");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->recurrentStateIDs, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(data->allRecurrent);
  EXPECT_TRUE(data->irreducible && data->uniqueStationary);
  EXPECT_FALSE(data->uniformStationary);
  EXPECT_EQ(data->period, 1);
  ASSERT_EQ(data->classes.size(), 2U);
  EXPECT_EQ(data->classes[0], (ChainAnalysisData::Class{"0", 0, {"a", "b", "c"}, true, true, 1}));
  // Missing flags read as false and a missing period as nullopt; the id is the position in the
  // list.
  EXPECT_EQ(data->classes[1], (ChainAnalysisData::Class{"1", 1, {"x"}, false, false, std::nullopt}));
  ASSERT_EQ(data->stationaryGroups.size(), 2U);
  EXPECT_EQ(data->stationaryGroups[0], (ChainAnalysisData::StationaryGroup{"0", {"a", "c"}, "1/4"}));
  // Only an exact rational has a text, so the plain 0.5 gives an empty one.
  EXPECT_EQ(data->stationaryGroups[1].valueText, "");
  ASSERT_EQ(data->stationaryClasses.size(), 1U);
  EXPECT_EQ(data->stationaryClasses[0].id, "2");
  EXPECT_EQ(data->stationaryClasses[0].classIndex, 2);
  // Stationary values are looked up by a state's position in the chain, not in stateIds: a, b, c
  // read 1/4, "half" and 1/4, with "half" shown as 0. The label is one-based, so classIndex 2
  // prints as 3.
  EXPECT_EQ(data->stationaryClasses[0].latex,
            "\\left.\\pi^{(3)}\\right|_{C_3} = \\left(\\frac{1}{4}, 0, \\frac{1}{4}\\right)");

  const std::optional<ChainAnalysisData> byName = restoredAnalysis(chain, tagged(analysis), "az");
  EXPECT_EQ(byName->recurrentStateIDs, (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(byName->stationaryClasses[0].stateIDs, (std::vector<std::string>{"b", "a", "c"}));
  // Sorting by name moves the values along with their states: b brings its 0 to the front.
  EXPECT_EQ(byName->stationaryClasses[0].latex,
            "\\left.\\pi^{(3)}\\right|_{C_3} = \\left(0, \\frac{1}{4}, \\frac{1}{4}\\right)");
}

TEST(ChainDynamicsAnalysisData, LenientMembersAndRefusals) {
  const std::string partial =
      R"({"ok":true,"recurrentIds":["a","zz"],"transientIds":["c"],"irreducible":"yes","period":1.5,)"
      R"("stationaryClassDistributions":[{"stateIds":["zz","c"],"stationary":[)" + rational("1", "2") + "]}]}";
  const std::optional<ChainAnalysisData> data = restoredAnalysis(chain, tagged(partial), "default");
  ASSERT_TRUE(data);
  // An unknown id counts as the first position; a short stationary list reads 0 beyond its end.
  EXPECT_EQ(data->recurrentStateIDs, (std::vector<std::string>{"a", "zz"}));
  // The transient "c" rules out allRecurrent. Below, "yes" is not a boolean and reads as false,
  // and 1.5 is not a whole period.
  EXPECT_FALSE(data->allRecurrent);
  EXPECT_FALSE(data->irreducible);
  EXPECT_FALSE(data->period);
  EXPECT_TRUE(data->classes.empty() && data->stationaryGroups.empty());
  EXPECT_EQ(data->stationaryClasses[0].id, "0");
  // "zz" reads the value at position 0, which is 1/2, while "c" at position 2 lies past the end
  // and reads 0. Without a classIndex the class's list position is used.
  EXPECT_EQ(data->stationaryClasses[0].latex, "\\left.\\pi^{(1)}\\right|_{C_1} = \\left(\\frac{1}{2}, 0\\right)");

  EXPECT_FALSE(restoredAnalysis(chain, tagged(R"({"ok":false,"recurrentIds":[]})"), "default"));
  EXPECT_FALSE(restoredAnalysis(chain, tagged(R"({"recurrentIds":[]})"), "default"));
  EXPECT_FALSE(restoredAnalysis(chain, tagged("[1]"), "default"));
  // Untagged JSON is an error rather than an absent result, because it already fails in decoding.
  EXPECT_THROW(restoredAnalysis(chain, json(R"({"ok":true})"), "default"), ChainSourceError);
}

} // namespace
} // namespace zelvora::chain_dynamics_analysis_data_tests
