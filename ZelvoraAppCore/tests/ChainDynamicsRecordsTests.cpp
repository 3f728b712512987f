/*
 * Decodes and encodes the dynamics records through RecordJSON and pins both the JSON that is
 * accepted and the text that comes out. A required member that is missing or has the wrong type
 * fails the record, while an optional one may be absent or null and is then left out on encoding.
 * The card and inputs tests start from a complete text and change one spot, so a failure has a
 * single cause.
 */
#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"
#include "Dynamics/ChainDynamicsResult.hpp"

#include <gtest/gtest.h>

namespace zelvora::chain_dynamics_records_tests {
namespace {

// The card decodes with the extra member present. The first "true" belongs to sectionIsLive and
// the first "1," to sectionOrder, and the edits in the next test rely on that.
const char* const card =
    R"({"cardKey":"kemeny","sectionKey":"fixed","sectionLabel":"Fixed","sectionIsLive":true,"sectionOrder":1,)"
    R"("name":"Kemeny's Constant","text":"directed","status":"live","sortOrder":1,"extra":[1]})";

TEST(ChainDynamicsRecords, RequiredKeysFailTheRecordAndItsArray) {
  const std::string full = card;
  // If the member is not in the text, find returns npos and replace throws std::out_of_range, so a
  // misspelt member cannot pass unnoticed.
  const auto without = [&](const std::string& member) {
    std::string text = full;
    const auto at = text.find(member);
    return text.replace(at, member.size(), "");
  };
  EXPECT_EQ(RecordJSON::decode<ChainDynamicsCard>(full).sortOrder, 1);
  for (const std::string& broken : {without(R"(,"sortOrder":1)"), without(R"("cardKey":"kemeny",)"),
                                   std::string(full).replace(full.find("true"), 4, "null"),
                                   std::string(full).replace(full.find("1,"), 1, "1.5")}) {
    EXPECT_THROW(RecordJSON::decode<ChainDynamicsCard>(broken), EngineJSON::DecodingError) << broken;
    // A good card ahead of the broken one does not help: the array decodes completely or throws.
    EXPECT_THROW(RecordJSON::decode<std::vector<ChainDynamicsCard>>("[" + full + "," + broken + "]"),
                 EngineJSON::DecodingError);
  }
}

TEST(ChainDynamicsRecords, CardIsLiveOnlyForLiveStatusInLiveSection) {
  struct Case {
    bool sectionIsLive;
    const char* status;
    bool live;
  };
  // Both conditions are needed, and the status comparison is case-sensitive: "Live" in a live
  // section still gives false.
  for (const Case c : {Case{true, "live", true}, Case{true, "coming_soon", false}, Case{false, "live", false},
                       Case{true, "Live", false}}) {
    ChainDynamicsCard value;
    value.sectionIsLive = c.sectionIsLive;
    value.status = c.status;
    EXPECT_EQ(value.isLive(), c.live) << c.status;
  }
}

TEST(ChainDynamicsRecords, InputsSpellIDInCapitalsAndLeaveAbsentOptionalsOut) {
  const std::string defaults = RecordJSON::encode(ChainDynamicsInputs());
  // The exact text fixes the member order too, and the unset startStateID and startingDistribution
  // do not appear in it.
  EXPECT_EQ(defaults, R"({"targetStateIDs":[],"setAStateIDs":[],"setBStateIDs":[],"escapeSetStateIDs":[],)"
                      R"("stepsText":"","epsilonText":"1/4","display":"decimal","stateOrder":"default",)"
                      R"("useStartingDistribution":false})");
  EXPECT_EQ(RecordJSON::decode<ChainDynamicsInputs>(defaults), ChainDynamicsInputs());

  std::string lowercase = defaults;
  // 17 is the length of escapeSetStateIDs, so the whole name is swapped and the required key is
  // then missing.
  lowercase.replace(lowercase.find("escapeSetStateIDs"), 17, "escapeSetStateIds");
  EXPECT_THROW(RecordJSON::decode<ChainDynamicsInputs>(lowercase), EngineJSON::DecodingError);

  std::string full = defaults;
  // Position 1 is just after the opening brace, and the trailing comma joins the new members to
  // the old ones.
  full.insert(1, R"("startStateID":"n2","startingDistribution":{"n1":"1/2"},)");
  const auto inputs = RecordJSON::decode<ChainDynamicsInputs>(full);
  EXPECT_EQ(inputs.startStateID, "n2");
  EXPECT_EQ(inputs.startingDistribution, EngineJSON::decode(R"({"n1":"1/2"})"));
  EXPECT_EQ(RecordJSON::decode<ChainDynamicsInputs>(RecordJSON::encode(inputs)), inputs);
}

TEST(ChainDynamicsRecords, PreviewNullOptionalsReadAsAbsentAndAreNotWritten) {
  EXPECT_THROW(RecordJSON::decode<ChainDynamicsPreview>(R"({"equation":"K"})"), EngineJSON::DecodingError);
  const auto preview = RecordJSON::decode<ChainDynamicsPreview>(R"({"variants":[],"spectrum":null,"layout":"x"})");
  EXPECT_TRUE(preview.variants.empty());
  EXPECT_FALSE(preview.spectrum);
  EXPECT_EQ(RecordJSON::encode(preview), R"({"variants":[]})");

  const auto markers = RecordJSON::decode<ChainDynamicsPreview::Markers>(R"({"trajectoryGeometry":null})");
  EXPECT_EQ(markers, ChainDynamicsPreview::Markers());
  EXPECT_EQ(RecordJSON::encode(markers), "{}");
  // Null reads as absent geometry, but an incomplete entry inside the array fails the whole
  // record.
  EXPECT_THROW(RecordJSON::decode<ChainDynamicsPreview::Markers>(R"({"trajectoryGeometry":[{"start":{"x":1}}]})"),
               EngineJSON::DecodingError);
}

TEST(ChainDynamicsRecords, ResultsKeepLongCountsAndCompareRowsInOrder) {
  // Both counts are too large for 64 bits, so they travel as strings and must keep every digit.
  const char* text = R"({"rows":[{"id":"a","label":"A","latex":"1","text":"1"},)"
                     R"({"id":"b","label":"B","latex":"2","text":"2","wrappedLatex":["2"],"exactDetails":{"n":1.50}}],)"
                     R"("message":"","status":"ok","fractionAllowed":true,)"
                     R"("minimizerCount":"123456789012345678901234567890","cutRank":"99999999999999999999"})";
  const auto result = RecordJSON::decode<ChainDynamicsResult>(text);
  EXPECT_EQ(result.minimizerCount, "123456789012345678901234567890");
  EXPECT_EQ(RecordJSON::decode<ChainDynamicsResult>(RecordJSON::encode(result)), result);

  auto swapped = result;
  std::swap(swapped.rows[0], swapped.rows[1]);
  EXPECT_NE(swapped, result);
  auto rewrapped = result;
  rewrapped.rows[1].wrappedLatex = std::vector<std::string>{"2", ""};
  EXPECT_NE(rewrapped.rows[1], result.rows[1]);
}

} // namespace
} // namespace zelvora::chain_dynamics_records_tests
