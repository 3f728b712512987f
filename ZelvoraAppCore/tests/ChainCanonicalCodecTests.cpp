/*
 * Pins down the tagged JSON form in which each value carries a "$type", along with the error text
 * for input that breaks its rules. Encoding turns plain values into tagged ones, and with its flag
 * set lets certain tagged values through. Decoding reverses this, but leaves tagged what plain
 * JSON cannot hold, such as bigints, rationals and non-finite numbers. Malformed tags raise
 * ChainSourceError, while fractions that cannot be built raise ExactRational::Failure.
 */
#include "Engine/ChainCanonicalCodec.hpp"

#include <gtest/gtest.h>

#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_canonical_codec_tests {
namespace {

EngineJSON json(const char* text) { return EngineJSON::decode(text); }

EngineJSON numberTag(const char* text) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(text)}});
}

// Gives the message of a ChainSourceError, or "" when decoding succeeds, so a wrongly accepted
// value shows up as a text mismatch. An exception of another type passes through and fails the
// test.
std::string decodeFailure(const EngineJSON& value) {
  try {
    ChainCanonicalCodec::decode(value);
  } catch (const ChainSourceError& error) {
    return error.message();
  }
  return "";
}

TEST(ChainCanonicalCodec, EncodesApplicationValues) {
  struct Case {
    const char* value;
    const char* tagged;
  };
  // Numbers are written as the nearest double in the JavaScript style. 9007199254740993 is 2^53 +
  // 1, which a double cannot hold, so it becomes ...992. Exponents start at 1e+21 above and at
  // 1e-7 below, which is why 0.000001 is still written out.
  const Case cases[] = {
      {"true", R"({"$type":"boolean","value":true})"},
      {"3", R"({"$type":"number","value":"3"})"},
      {"-7", R"({"$type":"number","value":"-7"})"},
      {"9007199254740993", R"({"$type":"number","value":"9007199254740992"})"},
      {"0.1", R"({"$type":"number","value":"0.1"})"},
      {"1000000000000000000000", R"({"$type":"number","value":"1e+21"})"},
      {"0.0000001", R"({"$type":"number","value":"1e-7"})"},
      {"0.000001", R"({"$type":"number","value":"0.000001"})"},
      {R"("x")", R"({"$type":"string","value":"x"})"},
      {"null", R"({"$type":"null"})"},
      {"{}", R"({"$type":"object","fields":[]})"},
      {"[1,[null]]", R"({"$type":"array","items":[{"$type":"number","value":"1"},{"$type":"array","items":[{"$type":"null"}]}]})"},
      {R"({"b":1,"a":true})",
       R"({"$type":"object","fields":[["a",{"$type":"boolean","value":true}],["b",{"$type":"number","value":"1"}]]})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChainCanonicalCodec::encode(json(c.value), false), json(c.tagged)) << c.value;
    // None of these values carries a tag, so the flag must make no difference.
    EXPECT_EQ(ChainCanonicalCodec::encode(json(c.value), true), json(c.tagged)) << c.value;
  }
  // Decimals outside the range of a double still encode: 10^400 becomes Infinity, and a tiny
  // negative value rounds to zero and loses its sign.
  EXPECT_EQ(ChainCanonicalCodec::encode(EngineJSON(ExactDecimal(1, 400)), false), numberTag("Infinity"));
  EXPECT_EQ(ChainCanonicalCodec::encode(EngineJSON(ExactDecimal(-1, -400)), false), numberTag("0"));
  // Field order is the sorted key order, which equality of objects cannot see.
  EXPECT_EQ(ChainCanonicalCodec::encode(json(R"({"b":1,"a":true,"$type":"x"})"), true).encode(),
            R"({"$type":"object","fields":[["$type",{"$type":"string","value":"x"}],["a",{"$type":"boolean","value":true}],["b",{"$type":"number","value":"1"}]]})");
}

// With the flag set, a tagged rational is normalised rather than copied: 6/-4 is reduced to -3/2
// with the sign on the numerator. Without it, the same object is encoded field by field like any
// other.
TEST(ChainCanonicalCodec, PreservesTaggedValuesOnlyWhenAsked) {
  const EngineJSON rational = json(R"({"$type":"rational","numerator":"6","denominator":"-4"})");
  EXPECT_EQ(ChainCanonicalCodec::encode(rational, true), json(R"({"$type":"rational","numerator":"-3","denominator":"2"})"));
  EXPECT_EQ(ChainCanonicalCodec::encode(rational, false),
            json(R"({"$type":"object","fields":[["$type",{"$type":"string","value":"rational"}],
                ["denominator",{"$type":"string","value":"-4"}],["numerator",{"$type":"string","value":"6"}]]})"));
  // Unlike rationals, these come back exactly as given, including the "-0" of the bigint and the
  // extra member beside "undefined".
  for (const char* kept : {R"({"$type":"number","value":"1.5"})", R"({"$type":"bigint","value":"-0"})",
                           R"({"$type":"undefined","extra":1})"})
    EXPECT_EQ(ChainCanonicalCodec::encode(json(kept), true), json(kept)) << kept;
  // A rational without two string components, and other tags, are ordinary objects.
  EXPECT_EQ(*ChainCanonicalCodec::encode(json(R"({"$type":"rational","numerator":1,"denominator":"2"})"), true)
                 .member("$type"),
            EngineJSON("object"));
  // A boolean tag is not preserved, so encoding an already encoded boolean wraps it a second time
  // as an object.
  EXPECT_EQ(*ChainCanonicalCodec::encode(json(R"({"$type":"boolean","value":true})"), true).member("$type"),
            EngineJSON("object"));

  try {
    // The bad number sits inside an array, which shows that preservation and its checks also reach
    // nested values. 1.50 is refused because the canonical spelling is 1.5.
    ChainCanonicalCodec::encode(json(R"([{"$type":"number","value":"1.50"}])"), true);
    FAIL() << "a malformed preserved number must fail";
  } catch (const ChainSourceError& error) {
    EXPECT_EQ(error.message(), "Invalid canonical number: 1.50");
  }
  // Two string components are enough to be taken as a rational, so a zero denominator or a
  // non-numeric text fails in the rational arithmetic instead of falling back to an ordinary
  // object.
  EXPECT_THROW(ChainCanonicalCodec::encode(json(R"({"$type":"rational","numerator":"1","denominator":"0"})"), true),
               ExactRational::Failure);
  EXPECT_THROW(ChainCanonicalCodec::encode(json(R"({"$type":"rational","numerator":"x","denominator":"2"})"), true),
               ExactRational::Failure);
}

// Finite numbers become exact decimals, so 1.5e-7 equals 0.00000015 exactly. Negative zero, NaN
// and the infinities have no plain JSON number to stand for them and keep their tag.
TEST(ChainCanonicalCodec, DecodesNumbers) {
  struct Case {
    const char* text;
    EngineJSON expected;
  };
  const Case cases[] = {
      {"12", EngineJSON(12)},
      {"-12", EngineJSON(-12)},
      {"0.5", EngineJSON(*ExactDecimal::fromText("0.5"))},
      {"1e+21", EngineJSON(*ExactDecimal::fromText("1e21"))},
      {"1.5e-7", EngineJSON(*ExactDecimal::fromText("0.00000015"))},
      {"100000000000000000000", EngineJSON(*ExactDecimal::fromText("1e20"))},
      {"-0", numberTag("-0")},
      {"NaN", numberTag("NaN")},
      {"Infinity", numberTag("Infinity")},
      {"-Infinity", numberTag("-Infinity")},
  };
  for (const auto& c : cases) EXPECT_EQ(ChainCanonicalCodec::decode(numberTag(c.text)), c.expected) << c.text;

  // A text must match the canonical spelling of its number, not just be readable: 12.0 should be
  // 12, and 1e21 should be 1e+21. 1e400 lies beyond the range of a double, so no finite spelling
  // can match it.
  for (const char* text : {"12.0", "1.50", "+1", "0x10", "1e21", "00", "inf", "1E+21", ".5", "1e400"})
    EXPECT_EQ(decodeFailure(numberTag(text)), std::string("Invalid canonical number: ") + text) << text;
  // Empty texts, texts with surrounding whitespace and values that are not strings get a different
  // message from the misspelled numbers above.
  for (const char* value : {R"("")", R"(" 1")", R"("1\n")", "1", "null"})
    EXPECT_EQ(decodeFailure(json((std::string(R"({"$type":"number","value":)") + value + "}").c_str())),
              "Canonical number values must be nonempty strings.")
        << value;
}

// Where an input breaks more than one rule, the expected message fixes which check comes first.
// 0/5 is reported as a badly written zero, not as unreduced, and a missing coprimeInverse is
// reported as a bad component even for 0/1.
TEST(ChainCanonicalCodec, DecodeChecksInOrder) {
  struct Case {
    const char* tagged;
    const char* failure;
  };
  // A witness is valid when numerator times inverse leaves remainder 1 modulo the denominator. For
  // 3/7 with inverse 2 the product 6 leaves 6, and for 2/4 with inverse 1 it leaves 2, so both are
  // refused. In the repeated "a" case the duplicate is reported before the second value, whose tag
  // is unknown, is decoded.
  const Case cases[] = {
      {"1", "Canonical values must be tagged objects."},
      {R"({"type":"null"})", "Canonical values must be tagged objects."},
      {R"({"$type":1})", "Canonical values must be tagged objects."},
      {R"({"$type":"boolean","value":"true"})", "Invalid canonical boolean."},
      {R"({"$type":"string"})", "Invalid canonical string."},
      {R"({"$type":"bigint","value":"+1"})", "Invalid canonical bigint."},
      {R"({"$type":"bigint","value":12})", "Invalid canonical bigint."},
      {R"({"$type":"rational","numerator":"01","denominator":"2"})", "Canonical rational components must be decimal integer strings."},
      {R"({"$type":"rational","numerator":"1"})", "Canonical rational components must be decimal integer strings."},
      {R"({"$type":"rational","numerator":"1","denominator":"0"})", "Canonical rational denominator must be positive."},
      {R"({"$type":"rational","numerator":"1","denominator":"-2"})", "Canonical rational denominator must be positive."},
      {R"({"$type":"rational","numerator":"0","denominator":"5"})", "Canonical zero rational must have denominator one."},
      {R"({"$type":"rational","numerator":"2","denominator":"4"})", "Canonical rational must be reduced."},
      {R"({"$type":"rational-with-coprime-proof","numerator":"1","denominator":" 2","coprimeInverse":"1"})",
       "Proof-carrying rational components must be decimal integer strings."},
      {R"({"$type":"rational-with-coprime-proof","numerator":"0","denominator":"1"})",
       "Proof-carrying rational components must be decimal integer strings."},
      {R"({"$type":"rational-with-coprime-proof","numerator":"3","denominator":"7","coprimeInverse":"2"})",
       "Proof-carrying rational must include a valid coprimality witness."},
      {R"({"$type":"rational-with-coprime-proof","numerator":"2","denominator":"4","coprimeInverse":"1"})",
       "Proof-carrying rational must include a valid coprimality witness."},
      {R"({"$type":"array","items":{}})", "Canonical array requires items."},
      {R"({"$type":"array","items":[{"$type":"null"},{"$type":"boolean"}]})", "Invalid canonical boolean."},
      {R"({"$type":"object"})", "Canonical object requires fields."},
      {R"({"$type":"object","fields":[["a"]]})", "Canonical object fields must be [string,value] pairs."},
      {R"({"$type":"object","fields":[[1,{"$type":"null"}]]})", "Canonical object fields must be [string,value] pairs."},
      {R"({"$type":"object","fields":[["a",{"$type":"null"}],["a",{"$type":"nonsense"}]]})", "Duplicate canonical object field: a"},
      {R"({"$type":"map"})", "Unknown canonical value type: map"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeFailure(json(c.tagged)), c.failure) << c.tagged;
}

TEST(ChainCanonicalCodec, DecodesValues) {
  struct Case {
    const char* tagged;
    const char* value;
  };
  // Valid witnesses are checked and then dropped, leaving a plain rational: 3 * 5 = 15 = 2 * 7 +
  // 1, and -3 * 2 = -6 = -7 + 1. A negative inverse works the same way, and with denominator 1
  // every inverse passes, since all integers agree modulo 1. A "-0" in a bigint or a numerator is
  // normalised to "0".
  const Case cases[] = {
      {R"({"$type":"null"})", "null"},
      {R"({"$type":"boolean","value":false})", "false"},
      {R"({"$type":"string","value":"12"})", R"("12")"},
      {R"({"$type":"bigint","value":"-0"})", R"({"$type":"bigint","value":"0"})"},
      {R"({"$type":"bigint","value":"-123456789012345678901234567890"})", R"({"$type":"bigint","value":"-123456789012345678901234567890"})"},
      {R"({"$type":"undefined","x":1})", R"({"$type":"undefined","x":1})"},
      {R"({"$type":"rational","numerator":"-3","denominator":"2"})", R"({"$type":"rational","numerator":"-3","denominator":"2"})"},
      {R"({"$type":"rational","numerator":"-0","denominator":"1"})", R"({"$type":"rational","numerator":"0","denominator":"1"})"},
      {R"({"$type":"rational-with-coprime-proof","numerator":"3","denominator":"7","coprimeInverse":"5"})",
       R"({"$type":"rational","numerator":"3","denominator":"7"})"},
      {R"({"$type":"rational-with-coprime-proof","numerator":"-3","denominator":"7","coprimeInverse":"2"})",
       R"({"$type":"rational","numerator":"-3","denominator":"7"})"},
      {R"({"$type":"rational-with-coprime-proof","numerator":"3","denominator":"7","coprimeInverse":"-2"})",
       R"({"$type":"rational","numerator":"3","denominator":"7"})"},
      {R"({"$type":"rational-with-coprime-proof","numerator":"0","denominator":"1","coprimeInverse":"-99"})",
       R"({"$type":"rational","numerator":"0","denominator":"1"})"},
      {R"({"$type":"rational-with-coprime-proof","numerator":"5","denominator":"1","coprimeInverse":"0"})",
       R"({"$type":"rational","numerator":"5","denominator":"1"})"},
      {R"({"$type":"array","items":[{"$type":"number","value":"1"},{"$type":"string","value":"a"}]})", R"([1,"a"])"},
      {R"({"$type":"object","fields":[["b",{"$type":"null"}],["a",{"$type":"array","items":[]}]]})", R"({"a":[],"b":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChainCanonicalCodec::decode(json(c.tagged)), json(c.value)) << c.tagged;
}

// Null, zero, false and a null pointer all read as zero. Otherwise the value needs a numerator and
// a denominator, given as strings or as tagged bigints, and the result is reduced, so 6 over -4
// equals -3/2.
TEST(ChainCanonicalCodec, ReadsExactRationals) {
  struct Case {
    const char* value;
    ExactRational expected;
  };
  const Case cases[] = {
      {"null", ExactRational::zero()},
      {"0", ExactRational::zero()},
      {"false", ExactRational::zero()},
      {R"({"$type":"rational","numerator":"-3","denominator":"2"})", ExactRational(-3, 2)},
      {R"({"numerator":{"$type":"bigint","value":"6"},"denominator":{"$type":"bigint","value":"-4"}})", ExactRational(-3, 2)},
  };
  for (const auto& c : cases) {
    const EngineJSON value = json(c.value);
    EXPECT_EQ(ChainCanonicalCodec::exactRational(&value), c.expected) << c.value;
  }
  EXPECT_EQ(ChainCanonicalCodec::exactRational(nullptr), ExactRational::zero());
  // Nonzero plain numbers are not converted, not even 5, because they have no numerator member. A
  // tagged number and a numerator without a denominator fail with the same message.
  for (const char* value : {"5", "0.5", "true", R"("1/2")", R"({"$type":"number","value":"1"})", R"({"numerator":"1"})"}) {
    const EngineJSON parsed = json(value);
    try {
      ChainCanonicalCodec::exactRational(&parsed);
      ADD_FAILURE() << value;
    } catch (const ChainSourceError& error) {
      EXPECT_EQ(error.message(), "Cannot convert undefined to a BigInt") << value;
    }
  }
  // Both components are present and readable here, so the failure comes from building the fraction
  // and has the other exception type.
  const EngineJSON zeroDenominator = json(R"({"numerator":"1","denominator":"0"})");
  EXPECT_THROW(ChainCanonicalCodec::exactRational(&zeroDenominator), ExactRational::Failure);
}

// Despite its name, the function returns the parsed integer, or nullopt when the text is not a
// plain decimal. "-0" therefore gives 0, a value that is present but equal to zero.
TEST(ChainCanonicalCodec, DecimalIntegerTexts) {
  EXPECT_EQ(ChainCanonicalCodec::isDecimalIntegerText("-0"), mpz_class(0));
  EXPECT_EQ(ChainCanonicalCodec::isDecimalIntegerText("123456789012345678901234567890"),
            mpz_class("123456789012345678901234567890"));
  // Signs other than a single leading minus, leading zeros, spaces, points and exponents are
  // refused. The last text is a non-ASCII digit in UTF-8, so only 0 to 9 count as digits.
  for (const char* text : {"", "-", "+1", "01", "1 ", " 1", "1.0", "1e3", "--1", "\xD9\xA1"})
    EXPECT_EQ(ChainCanonicalCodec::isDecimalIntegerText(text), std::nullopt) << text;
}

TEST(ChainCanonicalCodec, RationalAndObjectValues) {
  EXPECT_EQ(ChainCanonicalCodec::rationalValue("10", "-4"), json(R"({"$type":"rational","numerator":"-5","denominator":"2"})"));
  EXPECT_THROW(ChainCanonicalCodec::rationalValue("1", "0"), ExactRational::Failure);
  // Unlike encode, objectValue keeps the given field order, z before a, and inserts the values
  // untouched, so 1 and 2 stay untagged. A caller has to sort the fields and encode the values
  // first.
  EXPECT_EQ(ChainCanonicalCodec::objectValue({{"z", EngineJSON(1)}, {"a", EngineJSON(2)}}).encode(),
            R"({"$type":"object","fields":[["z",1],["a",2]]})");
}

} // namespace
} // namespace zelvora::chain_canonical_codec_tests
