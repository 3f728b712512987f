/*
 * Checks the conversion of engine JSON into chain values and back, first case by case in each
 * direction and then as a round trip. A chain value is built from number text, so the engine side
 * must yield one plain decimal text, and the chain side must parse such text into an integer or an
 * exact decimal. Text that is no number raises ChainSourceError and fails the whole conversion,
 * however deep it sits.
 */
#include "Engine/ChainValueConversion.hpp"

#include "Engine/ChainSourceError.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zelvora::chain_value_conversion_tests {
namespace {

TEST(ChainValueConversion, EveryCaseAtEveryDepth) {
  struct Case {
    const char* json;
    ChainValue expected;
  };
  // Number texts come out in one plain form: trailing zeros go, exponents are written out and
  // negative zero loses its sign, so -1.250 gives -1.25 and -1E-3 gives -0.001. The quoted 0.5
  // must stay a string.
  const Case cases[] = {
      {"true", ChainValue::boolean(true)},
      {"null", ChainValue::null()},
      {"-42", ChainValue::number("-42")},
      {"0", ChainValue::number("0")},
      {"-0.0", ChainValue::number("0")},
      {"0.5", ChainValue::number("0.5")},
      {"-1.250", ChainValue::number("-1.25")},
      {"1e30", ChainValue::number("1000000000000000000000000000000")},
      {"-1E-3", ChainValue::number("-0.001")},
      {R"("0.5")", ChainValue::string("0.5")},
      {"[]", ChainValue::array({})},
      {"{}", ChainValue::object({})},
  };
  for (const Case& c : cases) EXPECT_EQ(chainValueFromEngineJSON(EngineJSON::decode(c.json)), c.expected) << c.json;

  const EngineJSON nested = EngineJSON::decode(R"([{"b":[1,"x",{"c":null}],"a":null}])");
  ChainObject inner;
  inner.set("c", ChainValue::null());
  ChainObject outer;
  outer.set("b", ChainValue::array({ChainValue::number("1"), ChainValue::string("x"), ChainValue::object(inner)}));
  outer.set("a", ChainValue::null());
  EXPECT_EQ(chainValueArrayFromEngineJSON(*nested.arrayPayload()), ChainValue::Array{ChainValue::object(outer)});
  EXPECT_EQ(chainValueObjectFromEngineJSON(*nested.arrayPayload()->front().objectPayload()), outer);
  // The text lists a before b although b was set first, so the output order does not follow
  // insertion.
  EXPECT_EQ(chainValueFromEngineJSON(nested).jsonText(false), R"([{"a":null,"b":[1,"x",{"c":null}]}])");
}

TEST(ChainValueConversion, NumberTextsBecomeIntegersOrExactDecimals) {
  struct Case {
    const char* text;
    EngineJSON expected;
  };
  // The largest signed 64-bit integer is 9223372036854775807, so one more no longer fits and is
  // expected as an exact decimal, while the minimum still fits. Leading zeros and a plus sign are
  // accepted and dropped.
  const Case cases[] = {
      {"42", EngineJSON(42)},
      {"-7", EngineJSON(-7)},
      {"+5", EngineJSON(5)},
      {"007", EngineJSON(7)},
      {"-9223372036854775808", EngineJSON(std::numeric_limits<std::int64_t>::min())},
      {"9223372036854775808", EngineJSON(*ExactDecimal::fromText("9223372036854775808"))},
      {"0.5", EngineJSON(*ExactDecimal::fromText("0.5"))},
      {"+0.5", EngineJSON(*ExactDecimal::fromText("0.5"))},
      {"1e3", EngineJSON(*ExactDecimal::fromText("1000"))},
      {"-1.250", EngineJSON(*ExactDecimal::fromText("-1.25"))},
  };
  for (const Case& c : cases) {
    const EngineJSON converted = engineJSONFromChainValue(ChainValue::number(c.text));
    EXPECT_EQ(converted, c.expected) << c.text;
    EXPECT_EQ(converted.kind(), c.expected.kind()) << c.text;
  }

  for (const char* bad : {"", "abc", "+", "+-1", "1,5", " 1"}) {
    try {
      engineJSONFromChainValue(ChainValue::number(bad));
      // Without this line a bad text that converts without an exception would pass unnoticed.
      ADD_FAILURE() << "accepted " << bad;
    } catch (const ChainSourceError& error) {
      EXPECT_EQ(error.message(), "Invalid numerical engine JSON value.") << bad;
    }
  }
}

TEST(ChainValueConversion, ValuesRoundTripAndABadNumberFailsTheWhole) {
  const EngineJSON document =
      EngineJSON::decode(R"({"a":[true,null,-3,0.25,"x"],"b":{"c":9223372036854775807,"d":-0.125},"e":false})");
  const ChainValue chain = chainValueFromEngineJSON(document);
  EXPECT_EQ(chain.jsonText(false), R"({"a":[true,null,-3,0.25,"x"],"b":{"c":9223372036854775807,"d":-0.125},"e":false})");
  EXPECT_EQ(engineJSONFromChainValue(chain), document);
  EXPECT_EQ(engineJSONObjectFromChainValue(*chain.objectValue()), *document.objectPayload());

  // Two good numbers stand before the bad one, so a conversion that kept what it had read so far
  // would be noticed.
  const ChainValue badThird = ChainValue::array({ChainValue::number("1"), ChainValue::number("2"), ChainValue::number("x")});
  ChainObject holder;
  holder.set("list", badThird);
  EXPECT_THROW(engineJSONFromChainValue(badThird), ChainSourceError);
  EXPECT_THROW(engineJSONObjectFromChainValue(holder), ChainSourceError);
}

} // namespace
} // namespace zelvora::chain_value_conversion_tests
