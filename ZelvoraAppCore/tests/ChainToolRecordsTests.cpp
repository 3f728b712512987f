/*
 * Checks the plain records passed between the chain tools: their JSON forms, equality, hashes,
 * identities and engine values. The JSON tests encode a record, decode it and compare, then damage
 * valid input one key at a time to see it refused. Optional fields may be absent or null, whereas
 * a required field must be present with the right type. The later tests fix which fields take part
 * in identity and that fractions are carried without being reduced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/ChainMatrixPresentation.hpp"
#include "Tools/ChainStartingDraft.hpp"
#include "Tools/ChainStartingMass.hpp"
#include "Tools/ChainZeroEdgeGroup.hpp"
#include "Tools/NativeMathPresentation.hpp"
#include "Tools/RationalEngineJSON.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_tool_records_tests {
namespace {

// A complete draft with one entry. It is the base for the refusal tests, which remove or replace
// one key at a time, so each failure has a single cause.
const char* draftText = R"({"entries":[{"stateId":"a","stateName":"A","latex":"1/2","implicitZero":false,
  "missing":false,"valid":true,"numerator":"1","denominator":"2","fractionLatex":"\\frac{1}{2}","visualMass":0.5}],
  "total":{"numerator":"1","denominator":"2"},"totalLatex":"\\sum_i \\mu_0(i) = \\frac{1}{2}",
  "committable":true,"normalized":false,"consumerReady":false})";

TEST(ChainToolRecords, JSONFormsLeaveAbsentFieldsOutAndReadNullAsAbsent) {
  const NativeMathValue bare{"x", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(bare.jsonValue().encode(), R"({"latex":"x"})");
  EXPECT_EQ(NativeMathValue::fromJSON(bare.jsonValue()), bare);

  // An unknown key such as "extra" is ignored, and null in an optional field reads the same as
  // leaving it out.
  const NativeMathPresentation withNullValue =
      NativeMathPresentation::fromJSON(EngineJSON::decode(R"({"latex":"M","value":null,"cells":null,"extra":1})"));
  EXPECT_EQ(withNullValue, (NativeMathPresentation{"M", std::nullopt, std::nullopt, std::nullopt}));

  const NativeMathPresentation full{
      "M", 1.16, std::vector<std::vector<NativeMathValue>>{{{"a", "p", "1/2", "tip"}, bare}, {}}, bare};
  // Keys are written in alphabetical order, and the empty second row survives as [], so the row
  // count is kept.
  EXPECT_EQ(full.jsonValue().encode(),
            R"({"cells":[[{"exactCopy":"1/2","latex":"a","prefixLatex":"p","tooltip":"tip"},{"latex":"x"}],[]],)"
            R"("latex":"M","rowStretch":1.16,"value":{"latex":"x"}})");
  EXPECT_EQ(NativeMathPresentation::fromJSON(EngineJSON::decode(full.jsonValue().encode())), full);

  const ChainMatrixPresentation matrix{"L", "S", true, full};
  EXPECT_EQ(ChainMatrixPresentation::fromJSON(matrix.jsonValue()), matrix);
  const ChainStartingDraft draft = ChainStartingDraft::fromJSON(EngineJSON::decode(draftText));
  EXPECT_EQ(draft.entries.at(0).visualMass, 0.5);
  EXPECT_EQ(ChainStartingDraft::fromJSON(draft.jsonValue()), draft);
}

TEST(ChainToolRecords, DecodingRefusesMissingNullAndMistypedRequiredKeys) {
  // Works on a copy, so the object handed in stays complete for the next key in the loop.
  const auto without = [](std::string_view key, const EngineJSON& object) {
    EngineJSON copy = object;
    copy.objectPayload()->erase(std::string(key));
    return copy;
  };
  const EngineJSON draft = EngineJSON::decode(draftText);
  for (const auto& [key, value] : *draft.objectPayload())
    EXPECT_THROW(ChainStartingDraft::fromJSON(without(key, draft)), EngineJSON::DecodingError) << key;
  // Refers into draft, which therefore must not be changed while entry is in use; the loop below
  // edits copies.
  const EngineJSON& entry = draft.member("entries")->arrayPayload()->front();
  // Guards the loop below, which would pass without checking anything if the entry had no fields.
  // The number has to change when an entry gains or loses one.
  ASSERT_EQ(entry.objectPayload()->size(), 10U);
  for (const auto& [key, value] : *entry.objectPayload()) {
    EngineJSON broken = draft;
    (*broken.objectPayload())["entries"] = EngineJSON(EngineJSON::Array{without(key, entry)});
    EXPECT_THROW(ChainStartingDraft::fromJSON(broken), EngineJSON::DecodingError) << key;
  }

  // Being optional does not excuse a wrong type: rowStretch as a text, or cells as a flat list in
  // place of a list of rows, is refused too.
  const char* refused[] = {
      R"({"value":{"latex":"x"}})",     // no latex
      R"({"latex":null})",             // required key holding null
      R"({"latex":"x","rowStretch":"1"})",
      R"({"latex":"x","cells":[{"latex":"y"}]})",
      R"({"latex":"x","value":{"latex":1}})",
      R"(["latex"])",
  };
  for (const char* text : refused)
    EXPECT_THROW(NativeMathPresentation::fromJSON(EngineJSON::decode(text)), EngineJSON::DecodingError) << text;

  EngineJSON mistyped = draft;
  (*mistyped.objectPayload())["committable"] = EngineJSON("yes");
  EXPECT_THROW(ChainStartingDraft::fromJSON(mistyped), EngineJSON::DecodingError);
  // EXPECT_THROW would discard the exception, and its text is needed here: it must name the path
  // to the second cell of the first row, which has a tooltip but no latex.
  try {
    NativeMathPresentation::fromJSON(EngineJSON::decode(R"({"latex":"M","cells":[[{"latex":"a"},{"tooltip":"t"}]]})"));
    ADD_FAILURE() << "a cell without latex was read";
  } catch (const EngineJSON::DecodingError& error) {
    EXPECT_NE(std::string(error.what()).find("cells[0][1].latex"), std::string::npos) << error.what();
  }
}

TEST(ChainToolRecords, EqualityAndHashingCoverEveryField) {
  const NativeMathPresentation plain{"M", std::nullopt, std::nullopt, std::nullopt};
  NativeMathPresentation stretched = plain;
  stretched.rowStretch = 1.16;
  EXPECT_NE(plain, stretched);

  // 0.0 and -0.0 compare equal although their bits differ, so a hash taken from the raw bits would
  // break the rule that equal values hash alike.
  NativeMathPresentation positiveZero = plain, negativeZero = plain;
  positiveZero.rowStretch = 0.0;
  negativeZero.rowStretch = -0.0;
  EXPECT_EQ(positiveZero, negativeZero);
  EXPECT_EQ(std::hash<NativeMathPresentation>{}(positiveZero), std::hash<NativeMathPresentation>{}(negativeZero));

  // Moving a cell from one row to the next changes the value and, through the row sizes, its hash.
  const NativeMathValue a{"a", std::nullopt, std::nullopt, std::nullopt};
  const NativeMathPresentation oneRow{"M", std::nullopt, std::vector<std::vector<NativeMathValue>>{{a, a}}, std::nullopt};
  const NativeMathPresentation twoRows{"M", std::nullopt, std::vector<std::vector<NativeMathValue>>{{a}, {a}},
                                       std::nullopt};
  EXPECT_NE(oneRow, twoRows);
  // Unequal values may share a hash in general; this expects that these two, with the same cells
  // in the same order, do not.
  EXPECT_NE(std::hash<NativeMathPresentation>{}(oneRow), std::hash<NativeMathPresentation>{}(twoRows));

  // An empty tooltip is present, unlike an absent one.
  const NativeMathValue emptyTip{"a", std::nullopt, std::nullopt, ""};
  EXPECT_NE(a, emptyTip);
  EXPECT_NE(std::hash<NativeMathValue>{}(a), std::hash<NativeMathValue>{}(emptyTip));
}

TEST(ChainToolRecords, ZeroEdgeGroupIdentityJoinsEdgeIdsWithNul) {
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps the embedded NUL. As a plain literal the text
  // would end there and compare as "e1".
  EXPECT_EQ((ChainZeroEdgeGroup{{"e1", "e2"}, "A↔B"}.id()), "e1\0e2"s);
  EXPECT_EQ((ChainZeroEdgeGroup{{"e1"}, "A→B"}.id()), "e1");
  EXPECT_EQ((ChainZeroEdgeGroup{{}, ""}.id()), "");
  const ChainZeroEdgeGroup first{{"e1", "e2"}, "one"}, second{{"e1", "e2"}, "two"};
  // Identity depends on the edge IDs alone, while equality also covers the second text, so two
  // groups can share an ID and still differ.
  EXPECT_EQ(first.id(), second.id());
  EXPECT_NE(first, second);
  EXPECT_EQ(ChainZeroEdgeGroup::fromJSON(first.jsonValue()), first);
}

TEST(ChainToolRecords, EngineValuesCarryTheTextsUnchanged) {
  // -2/4 is passed on as it stands, neither reduced nor checked.
  EXPECT_EQ(rationalEngineJSON("-2", "4"),
            EngineJSON::decode(R"({"$type":"rational","numerator":"-2","denominator":"4"})"));
  const ChainStartingMass mass{"s1", "\\frac{2}{4}", "2", "4"};
  EXPECT_EQ(mass.id(), "s1");
  // The typed text is not part of the engine value. The fields list keeps its own order, with
  // stateId first, while the keys inside each object are sorted, which puts denominator before
  // numerator.
  EXPECT_EQ(mass.engineValue().encode(),
            R"({"$type":"object","fields":[["stateId",{"$type":"string","value":"s1"}],)"
            R"(["probability",{"$type":"rational","denominator":"4","numerator":"2"}]]})");
  // Unlike the engine value, the JSON form keeps the typed text, so the record comes back whole.
  EXPECT_EQ(ChainStartingMass::fromJSON(mass.jsonValue()), mass);
}

} // namespace
} // namespace zelvora::chain_tool_records_tests
