/*
 * Checks how tagged JSON becomes canonical values and returns to text, and which spellings are
 * refused on the way. JSON text is first parsed into a document, then decoded into a value, which
 * is either shown, encoded again or compared; small helpers run those steps so that the tests can
 * be tables of input and expected text. Number formatting is also tested directly, against fixed
 * cases and against printf on random doubles. Expected error messages are compared in full in the
 * tables, so changing a message or the order of checks shows up here.
 */
#include "compatibility/canonical_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <limits>

#include "support.hpp"

namespace canonical_value_test {
namespace {

using namespace test_support;

// The decoded value shown, or the decoder's message.
std::string decode(const std::string& json) {
  // Two stages can fail, and the "JSON: " prefix tells a parser error from a decoder message. The
  // decoder reads the document, so parsing must come first.
  Json_text::document d;
  if (auto error = Json_text::parse(json, d)) return "JSON: " + *error;
  auto r = Canonical_value::of_json(d);
  return r ? show(r.value()) : r.error();
}

std::string encode(const std::string& json) {
  Json_text::document d;
  // The parse result is not looked at and value() is taken directly, so callers must pass JSON
  // that parses and decodes.
  Json_text::parse(json, d);
  Json_text::document out;
  return Json_text::print(Canonical_value::to_json(Canonical_value::of_json(d).value(), out.GetAllocator()));
}

// The text is pasted into the JSON unescaped, so it must hold no quote or backslash.
std::string number(const std::string& text) { return decode(R"({"$type":"number","value":")" + text + "\"}"); }

// Reading in place gives what reading a copy gives, errors and their offsets included; an owned
// copy outlives the text the document was read from.
TEST(JsonText, ReadingInPlaceAgreesAndOwnedCopiesOutliveTheText) {
  // The mix covers escapes, a surrogate pair, a repeated key, truncated text, a bad escape, a lone
  // surrogate, an embedded zero byte and nesting of 1001 and 1000 levels. The explicit length 5
  // keeps the zero byte and the bracket after it; without it the literal would end at the zero.
  const std::vector<std::string> texts = {
      R"({"a":["x\"y\u00e9",1,-2.5e3,true,null],"b":{"c":"\ud83d\ude00"}})",
      R"({"a":1,"a":2})",
      "",
      "[1,2",
      R"({"a":"\q"})",
      R"({"a":"\ud800"})",
      std::string("[1,\0]", 5),
      std::string(1001, '[') + std::string(1001, ']'),
      std::string(1000, '[') + std::string(1000, ']'),
  };
  for (const std::string& text : texts) {
    Json_text::document copied, in_place;
    const auto expected = Json_text::parse(text, copied);
    // In-place parsing needs a writable buffer that it may change, so each text gets its own copy.
    std::string line = text;
    const auto got = Json_text::parse_in_place(line, in_place);
    EXPECT_EQ(got, expected) << text;
    // After an error there is no document worth comparing, so agreement then means the same error
    // alone.
    if (!expected) {
      EXPECT_EQ(Json_text::print(in_place), Json_text::print(copied)) << text;
    }
  }
  std::string line = texts[0];
  Json_text::document d, out;
  ASSERT_FALSE(Json_text::parse_in_place(line, d));
  // The copy takes its memory from the allocator of out, so out has to stay alive as long as kept
  // is used.
  Json_text::value kept = Json_text::owned_copy(d, out.GetAllocator());
  // Overwriting at the same length keeps the buffer in place, so any string in the copy that still
  // pointed into it would print as x's.
  line.assign(line.size(), 'x');
  EXPECT_EQ(Json_text::print(kept), R"({"a":["x\"yé",1,-2500.0,true,null],"b":{"c":"😀"}})");
}

// A text is accepted just when it is the spelling that JavaScript's Number to string conversion
// gives, with -0 kept besides. Fixed notation runs from 0.000001 up to below 1e+21:
// 123456789012345680000 is accepted and 1.2345678901234568e+20, the same number, is not. Likewise
// 0.0000001 is refused because its spelling is 1e-7, and 1e21 because the exponent lacks its plus
// sign.
TEST(CanonicalValue, NumberTextsDecodeOnlyWhenCanonical) {
  struct Case { const char* text; const char* expected; };
  for (auto c : {Case{"0", "#0"}, Case{"-0", "#-0"}, Case{"1.5", "#1.5"}, Case{"NaN", "#NaN"},
                 Case{"Infinity", "#Infinity"}, Case{"-Infinity", "#-Infinity"}, Case{"0.000001", "#0.000001"},
                 Case{"1e-7", "#1e-7"}, Case{"1e+21", "#1e+21"}, Case{"123456789012345680000", "#123456789012345680000"},
                 Case{"0.1", "#0.1"}, Case{"-2.5e-300", "#-2.5e-300"}, Case{"5e-324", "#5e-324"},
                 Case{"1.7976931348623157e+308", "#1.7976931348623157e+308"},
                 Case{"1.50", "Invalid canonical number: 1.50"}, Case{"+1", "Invalid canonical number: +1"},
                 Case{"1e21", "Invalid canonical number: 1e21"}, Case{"0.1e1", "Invalid canonical number: 0.1e1"},
                 Case{"1E-7", "Invalid canonical number: 1E-7"}, Case{"0.0000001", "Invalid canonical number: 0.0000001"},
                 Case{"1000000000000000000000", "Invalid canonical number: 1000000000000000000000"},
                 Case{"1.2345678901234568e+20", "Invalid canonical number: 1.2345678901234568e+20"},
                 Case{"-0.0", "Invalid canonical number: -0.0"}, Case{"0.0", "Invalid canonical number: 0.0"},
                 Case{"inf", "Invalid canonical number: inf"}, Case{"1e400", "Invalid canonical number: 1e400"},
                 Case{"", "Invalid canonical number: "}, Case{" 1", "Invalid canonical number:  1"}}) {
    EXPECT_EQ(number(c.text), c.expected) << c.text;
  }
  // A JSON number in place of the string is a different failure with its own message, found before
  // any spelling is checked.
  EXPECT_EQ(decode(R"({"$type":"number","value":1})"), "Canonical number values must be nonempty strings.");
}

TEST(CanonicalValue, DecodingErrorsAndCases) {
  struct Case { const char* json; std::string expected; };
  // The table pins which check wins when several could apply. A repeated field name is reported
  // before its value is decoded, so "a" given twice hides the bogus type. Members a tag does not
  // use are ignored, as items is for null. Minus zero becomes plain zero for bigints and
  // rationals, whereas 2/4 and 0/2 are refused rather than reduced.
  for (const auto& c : std::vector<Case>{
           Case{R"({"$type":"null","items":5})", "null"},
           Case{R"({"$type":"undefined"})", "undefined"},
           Case{R"({"$type":"boolean","value":true})", "true"},
           Case{R"({"$type":"boolean","value":"true"})", "Invalid canonical boolean."},
           Case{R"({"$type":"string","value":"a\u0000b"})", std::string("\"a\0b\"", 5)},
           Case{R"({"$type":"string"})", "Invalid canonical string."},
           Case{R"({"$type":"bigint","value":"-0"})", "0n"},
           Case{R"({"$type":"bigint","value":"007"})", "Invalid canonical bigint."},
           Case{R"({"$type":"bigint","value":"+1"})", "Invalid canonical bigint."},
           Case{R"({"$type":"rational","numerator":"-6","denominator":"7"})", "-6/7"},
           Case{R"({"$type":"rational","numerator":"2","denominator":"4"})", "Canonical rational must be reduced."},
           Case{R"({"$type":"rational","numerator":"0","denominator":"2"})",
                "Canonical zero rational must have denominator one."},
           Case{R"({"$type":"rational","numerator":"-0","denominator":"1"})", "0"},
           Case{R"({"$type":"rational","numerator":"1","denominator":"-2"})",
                "Canonical rational denominator must be positive."},
           Case{R"({"$type":"rational","numerator":"1","denominator":"0"})",
                "Canonical rational denominator must be positive."},
           Case{R"({"$type":"rational","numerator":1,"denominator":"2"})",
                "Canonical rational components must be decimal integer strings."},
           Case{R"({"$type":"rational-with-coprime-proof","numerator":"1","denominator":"2","coprimeInverse":"1"})",
                "Proof-carrying rationals are reserved for engine responses."},
           Case{R"({"$type":"array","items":[{"$type":"null"},{"$type":"number","value":"2"}]})", "[null,#2]"},
           Case{R"({"$type":"array"})", "Canonical array requires items."},
           Case{R"({"$type":"array","items":[{"$type":"null"},{"$type":"map"}]})", "Unknown canonical value type: map"},
           Case{R"({"$type":"object","fields":[["b",{"$type":"null"}],["a",{"$type":"boolean","value":false}]]})",
                "{b:null,a:false}"},
           Case{R"({"$type":"object","fields":[["a",{"$type":"null"}],["a",{"$type":"bogus"}]]})",
                "Duplicate canonical object field: a"},
           Case{R"({"$type":"object","fields":[["a"]]})", "Canonical object fields must be [string,value] pairs."},
           Case{R"({"$type":"object","fields":[["a",{"$type":"null"},1]]})",
                "Canonical object fields must be [string,value] pairs."},
           Case{R"({"$type":"object","fields":[[1,{"$type":"null"}]]})",
                "Canonical object fields must be [string,value] pairs."},
           Case{R"({"$type":"object","fields":{}})", "Canonical object requires fields."},
           Case{R"({"$type":5})", "Canonical values must be tagged objects."},
           Case{R"([1])", "Canonical values must be tagged objects."},
       }) {
    EXPECT_EQ(decode(c.json), c.expected) << c.json;
  }
}

TEST(CanonicalValue, NestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += R"({"$type":"array","items":[)";
  deep += R"({"$type":"null"})";
  for (int i = 0; i < 300; ++i) deep += "]}";
  // 300 nested arrays pass the JSON parser but exceed the decoder's limit of 256, so the message
  // comes from the decoder.
  EXPECT_EQ(decode(deep), "Canonical values must not nest deeper than 256 levels.");
  std::string json_deep(5000, '[');
  // At 5000 levels the parser itself refuses the text. Just the six characters of the prefix are
  // compared, which is enough to show the stage.
  EXPECT_EQ(decode(json_deep + std::string(5000, ']')).substr(0, 6), "JSON: ");
}

TEST(CanonicalValue, EncodingKeepsOrderAndCanonicalTexts) {
  // Input that puts value before $type comes out with $type first. A bigint loses the sign of zero
  // but a number keeps it, and object fields stay in the order given, z before a.
  EXPECT_EQ(encode(R"({"value":"-0","$type":"bigint"})"), R"({"$type":"bigint","value":"0"})");
  EXPECT_EQ(encode(R"({"$type":"number","value":"-0"})"), R"({"$type":"number","value":"-0"})");
  EXPECT_EQ(encode(R"({"$type":"object","fields":[["z",{"$type":"null"}],["a",{"$type":"undefined"}]]})"),
            R"({"$type":"object","fields":[["z",{"$type":"null"}],["a",{"$type":"undefined"}]]})");
  Json_text::document out;
  // The decoder refuses this tag, so the value is built directly to test encoding alone.
  Canonical_value::t proof = Canonical_value::Rational_with_coprime_proof{"1", "3", "2"};
  EXPECT_EQ(Json_text::print(Canonical_value::to_json(proof, out.GetAllocator())),
            R"({"$type":"rational-with-coprime-proof","numerator":"1","denominator":"3","coprimeInverse":"2"})");
}

TEST(CanonicalValue, FiniteFormatterMatchesNumberToString) {
  struct Case { double d; const char* text; };
  // Minus zero formats as "0" here, unlike the canonical number text above. 9007199254740993 is
  // 2^53 + 1, which a double cannot hold, so the literal is already 9007199254740992 before
  // formatting.
  for (auto c : {Case{0.1 + 0.2, "0.30000000000000004"}, Case{1e21, "1e+21"}, Case{1e-7, "1e-7"},
                 Case{123e-20, "1.23e-18"}, Case{-1500, "-1500"}, Case{100, "100"}, Case{0.00001, "0.00001"},
                 Case{-0.0, "0"}, Case{1.0 / 3, "0.3333333333333333"}, Case{9007199254740993.0, "9007199254740992"},
                 Case{std::numeric_limits<double>::denorm_min(), "5e-324"}}) {
    EXPECT_EQ(Canonical_value::default_finite_number_string(c.d), c.text) << c.text;
  }
  // Leading zeros of the exponent are dropped but one digit stays, so e-07 becomes e-7 and e+00
  // becomes e+0.
  EXPECT_EQ(Canonical_value::normalize_exponent("1.5e-07"), "1.5e-7");
  EXPECT_EQ(Canonical_value::normalize_exponent("1e+21"), "1e+21");
  EXPECT_EQ(Canonical_value::normalize_exponent("1e+00"), "1e+0");
  // The decimal point moves by the exponent and zeros fill the gaps: 1.25e+1 gives 12.5, and 1e-5
  // gives 0.00001.
  EXPECT_EQ(Canonical_value::fixed_of_scientific("1e+2"), "100");
  EXPECT_EQ(Canonical_value::fixed_of_scientific("1e-5"), "0.00001");
  EXPECT_EQ(Canonical_value::fixed_of_scientific("-1.5e+3"), "-1500");
  EXPECT_EQ(Canonical_value::fixed_of_scientific("1.25e+1"), "12.5");
}

TEST(CanonicalValue, ShortestRoundtripAgreesWithPrintfG) {
  // The formatter renders with std::to_chars; printf's "%.*g" in the C locale is the reference.
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 5000; ++i) {
    // Random bit patterns, rather than random values, spread the cases over all exponents,
    // subnormal numbers included. Infinities and NaNs also turn up and are skipped, as they have
    // no digits to compare.
    std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    std::string expected;
    // The first precision whose text reads back as the same double is the shortest one. Seventeen
    // significant digits are enough for any double, so the loop ends with a valid reference.
    for (int p = 1; p <= 17; ++p) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.*g", p, d);
      // printf writes at least two exponent digits, so its text needs the same normalising before
      // the comparison.
      expected = Canonical_value::normalize_exponent(buffer);
      if (std::strtod(expected.c_str(), nullptr) == d) break;
    }
    ASSERT_EQ(Canonical_value::shortest_roundtrip(d), expected) << bits;
    ASSERT_EQ(Canonical_value::number_text(Canonical_value::number::of_double(d)) == "0", d == 0);
  }
}

TEST(CanonicalValue, Equality) {
  using Canonical_value::equal;
  // This is equality of canonical values, not of floating-point numbers: NaN equals itself and -0
  // differs from 0. Kinds never mix in these cases, so the bigint 1 is not the rational 1, and
  // null is not undefined.
  EXPECT_TRUE(equal(Num("NaN"), Num("NaN")));
  EXPECT_FALSE(equal(Num("-0"), Num("0")));
  EXPECT_FALSE(equal(N(), U()));
  EXPECT_TRUE(equal(Q("2/4"), Q("1/2")));
  EXPECT_FALSE(equal(Z("1"), Q("1")));
  EXPECT_TRUE(equal(Arr({N(), S("a")}), Arr({N(), S("a")})));
  EXPECT_FALSE(equal(Arr({N()}), Arr({N(), N()})));
  EXPECT_TRUE(equal(Obj({{"a", B(true)}, {"b", N()}}), Obj({{"a", B(true)}, {"b", N()}})));
  // Field order is part of an object's value, so the same fields swapped are unequal.
  EXPECT_FALSE(equal(Obj({{"a", B(true)}, {"b", N()}}), Obj({{"b", N()}, {"a", B(true)}})));
}

TEST(CanonicalValue, DecimalIntegerTexts) {
  // An optional minus is followed by either a single 0 or digits that do not start with 0, and the
  // whole text must match. A plus sign, a space at either end or a decimal point is therefore
  // refused.
  for (const char* good : {"0", "-0", "7", "-123", "10"}) EXPECT_TRUE(Canonical_value::decimal_integer(good)) << good;
  for (const char* bad : {"", "-", "+1", "01", "00", "1.0", " 1", "1 ", "--1"}) {
    EXPECT_FALSE(Canonical_value::decimal_integer(bad)) << bad;
  }
}

}  // namespace
}  // namespace canonical_value_test
