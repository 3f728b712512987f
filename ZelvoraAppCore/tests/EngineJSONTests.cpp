/*
 * Pins the contract of EngineJSON and ExactDecimal: decoding text, comparing values, reading them
 * through accessors and encoding them back. Most checks are tables run through one loop, with the
 * input streamed into the failure message so that a broken row names itself. Decoded values are
 * compared with values built through constructors, so many checks rest on the equality rules that
 * have a test of their own.
 */
#include "Engine/EngineJSON.hpp"

#include <gtest/gtest.h>

#include "support/PrintEngineJSON.hpp"

#include <cmath>
#include <limits>

namespace zelvora::engine_json_tests {
namespace {

// Dereferences the result without checking it, so it fits only text that fromText accepts.
ExactDecimal decimal(const char* text) { return *ExactDecimal::fromText(text); }

TEST(EngineJSON, NumbersBecomeIntegersOrExactDecimals) {
  struct Case {
    const char* text;
    EngineJSON expected;
  };
  // A number becomes an integer when its value is whole and fits in 64 signed bits, however it is
  // written: 1e3 gives 1000 and -1.5e3 gives -1500. One past the largest, 9223372036854775808,
  // becomes a decimal instead of wrapping, while -9223372036854775808 is still an integer. 0.1 has
  // to equal ExactDecimal(1, -1), one times ten to the power -1, a value no binary double holds
  // exactly.
  const Case cases[] = {
      {"7", EngineJSON(7)},
      {"-0", EngineJSON(0)},
      {"2.0", EngineJSON(2)},
      {"1e3", EngineJSON(1000)},
      {"-1.5e3", EngineJSON(-1500)},
      {"9223372036854775807", EngineJSON(std::int64_t{9223372036854775807})},
      {"-9223372036854775808", EngineJSON(std::numeric_limits<std::int64_t>::min())},
      {"9223372036854775808", EngineJSON(decimal("9223372036854775808"))},
      {"18446744073709551616", EngineJSON(decimal("18446744073709551616"))},
      {"2.5", EngineJSON(decimal("2.5"))},
      {"1.5e-3", EngineJSON(decimal("0.0015"))},
      {"0.1", EngineJSON(ExactDecimal(1, -1))},
      {"123456789012345678901234567890123456789012.5", EngineJSON(decimal("123456789012345678901234567890123456789012.5"))},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineJSON::decode(c.text), c.expected) << c.text;
}

TEST(EngineJSON, DecodesEveryCaseInOneArray) {
  const EngineJSON value = EngineJSON::decode(R"([1, "1", true, null, {"a": 1.25}])");
  const EngineJSON expected(EngineJSON::Array{
      EngineJSON(1), EngineJSON("1"), EngineJSON(true), EngineJSON(),
      EngineJSON(EngineJSON::Object{{"a", EngineJSON(decimal("1.25"))}})});
  EXPECT_EQ(value, expected);
  // The assertion ends the test here on a null payload, because the lines below dereference it.
  ASSERT_NE(value.arrayPayload(), nullptr);
  EXPECT_EQ((*value.arrayPayload())[0].kind(), EngineJSON::Kind::integer);
  EXPECT_EQ((*value.arrayPayload())[1].kind(), EngineJSON::Kind::string);
  EXPECT_EQ((*(*value.arrayPayload())[4].member("a")).kind(), EngineJSON::Kind::decimal);
}

TEST(EngineJSON, EqualityFollowsCasesAndValues) {
  EXPECT_EQ(EngineJSON(decimal("1.5")), EngineJSON(decimal("1.50")));
  // The kind takes part in equality: a 2 built directly as a decimal differs from the integer 2,
  // although decoding "2.0" yields the integer. Code that builds values by hand has to pick the
  // kind the decoder would pick.
  EXPECT_NE(EngineJSON(2), EngineJSON(ExactDecimal(2, 0)));
  EXPECT_NE(EngineJSON(false), EngineJSON(0));
  EXPECT_NE(EngineJSON(), EngineJSON(false));
  // Member order in an object does not matter, while element order in an array does.
  EXPECT_EQ(EngineJSON::decode(R"({"a":1,"b":[true,null]})"), EngineJSON::decode(R"({"b":[true,null],"a":1})"));
  EXPECT_NE(EngineJSON::decode("[1,2]"), EngineJSON::decode("[2,1]"));
  EXPECT_NE(EngineJSON::decode(R"({"a":1})"), EngineJSON::decode(R"({"a":1,"b":1})"));
  // U+00E9 and e followed by U+0301 are canonically equivalent.
  EXPECT_EQ(EngineJSON("caf\xC3\xA9"), EngineJSON("cafe\xCC\x81"));
  EXPECT_NE(EngineJSON("cafe"), EngineJSON("caf\xC3\xA9"));
  // Marks in either canonical order, and the ohm sign against capital omega.
  EXPECT_TRUE(canonicallyEquivalent("a\xCC\x87\xCC\xA3", "a\xCC\xA3\xCC\x87"));
  EXPECT_TRUE(canonicallyEquivalent("\xE2\x84\xA6", "\xCE\xA9"));
  // Looking alike is not enough: the ohm sign is equivalent to the Greek omega, not to the Latin
  // O.
  EXPECT_FALSE(canonicallyEquivalent("\xE2\x84\xA6", "O"));
}

TEST(EngineJSON, AccessorsAnswerOnlyForTheirCase) {
  const EngineJSON object = EngineJSON::decode(R"({"n": null, "s": "x", "i": 3, "d": 3.5})");
  // A missing member gives a null pointer, while a member holding JSON null gives a pointer to a
  // null value, so callers can tell the two apart. Asking a value that is not an object also gives
  // a null pointer and does not throw.
  EXPECT_EQ(object.member("missing"), nullptr);
  ASSERT_NE(object.member("n"), nullptr);
  EXPECT_TRUE(object.member("n")->isNull());
  for (const char* text : {"[1]", "\"n\"", "null"}) EXPECT_EQ(EngineJSON::decode(text).member("n"), nullptr) << text;
  EXPECT_EQ(object.member("s")->stringValue(), "x");
  EXPECT_EQ(object.member("i")->stringValue(), std::nullopt);
  EXPECT_EQ(object.member("i")->integerValue(), 3);
  // Accessors do not convert: 3.5 is not cut down to 3, it gives no integer at all.
  EXPECT_EQ(object.member("d")->integerValue(), std::nullopt);
  EXPECT_EQ(object.member("s")->integerValue(), std::nullopt);
}

TEST(EngineJSON, EncodesCompactTextWithPlainDecimals) {
  struct Case {
    const char* input;
    const char* encoded;
  };
  const Case cases[] = {
      {R"({"b": [1, -2.50, 1e-3, 1.5E+2], "a": "x\"\n\u00e9", "c": null, "d": false})",
       "{\"a\":\"x\\\"\\n\xC3\xA9\",\"b\":[1,-2.5,0.001,150],\"c\":null,\"d\":false}"},
      {"1e25", "10000000000000000000000000"},
      {"-0.000001", "-0.000001"},
      {"[]", "[]"},
      {"{}", "{}"},
  };
  for (const auto& c : cases) {
    const EngineJSON value = EngineJSON::decode(c.input);
    EXPECT_EQ(value.encode(), c.encoded) << c.input;
    EXPECT_EQ(EngineJSON::decode(value.encode()), value) << c.input;
  }
  // The byte FF occurs in no valid UTF-8, so encoding has to throw instead of writing text that no
  // reader could decode.
  EXPECT_THROW(EngineJSON(std::string("\xFF")).encode(), EngineJSON::EncodingError);
}

TEST(EngineJSON, RefusesTextThatIsNotOneJSONValue) {
  const char* texts[] = {"", " ", "\r", "{", "[1,]", "01", "1.", ".5", "NaN", "Infinity", "{'a':1}",
                         "1 2", "\"\xFF\"", "[1e99999]", "// x\n1"};
  for (const char* text : texts) EXPECT_THROW(EngineJSON::decode(text), EngineJSON::DecodingError) << text;
  // Both texts have balanced brackets, so depth alone decides: one level above the limit is
  // refused and exactly the limit is accepted.
  std::string deep(EngineJSON::maximumDecodingDepth + 1, '[');
  deep += std::string(EngineJSON::maximumDecodingDepth + 1, ']');
  EXPECT_THROW(EngineJSON::decode(deep), EngineJSON::DecodingError);
  std::string allowed(EngineJSON::maximumDecodingDepth, '[');
  allowed += std::string(EngineJSON::maximumDecodingDepth, ']');
  EXPECT_NO_THROW(EngineJSON::decode(allowed));
}

TEST(ExactDecimal, ReadsAndWritesExactly) {
  struct Case {
    const char* text;
    const char* plain;
    double nearest;
  };
  const Case cases[] = {
      {"0", "0", 0.0},        {"-0.0", "0", 0.0},   {"100", "100", 100.0},     {"0.001", "0.001", 0.001},
      {"1.50", "1.5", 1.5},   {"-12e-1", "-1.2", -1.2},
  };
  for (const auto& c : cases) {
    auto value = ExactDecimal::fromText(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->plainText(), c.plain) << c.text;
    EXPECT_EQ(value->nearestDouble(), c.nearest) << c.text;
  }
  // The exponent bound looks at the value, not only at the digits written. 1e-4097 is refused, but
  // 1000e-4099 below equals 1e-4096 and is accepted, and a zero is accepted whatever its exponent.
  for (const char* text : {"", "-", "+1", "1e", "1e+", "00", "1.e1", "1e4097", "1e-4097", "1e99999999999"})
    EXPECT_FALSE(ExactDecimal::fromText(text)) << text;
  // 1e400 is beyond the range of a double, so the plain text keeps all 400 zeros while the nearest
  // double is infinite.
  const auto huge = ExactDecimal::fromText("1e400");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->plainText(), "1" + std::string(400, '0'));
  EXPECT_TRUE(std::isinf(huge->nearestDouble()));
  EXPECT_TRUE(ExactDecimal::fromText("0e99999999999"));
  EXPECT_TRUE(ExactDecimal::fromText("1000e-4099"));
}

} // namespace
} // namespace zelvora::engine_json_tests
