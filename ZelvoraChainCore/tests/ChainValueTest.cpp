/*
 * Pins down how JSON is read, stored and written, and how exact fractions are put into it. Numbers
 * are kept as text, so a value can pass through parse and jsonText without losing digits. The
 * small helpers turn the two kinds of exception into strings, which lets tables of bad input be
 * checked in one loop. The last test covers the numerator and denominator form built on these
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Chain/ChainValue.hpp"
#include "Chain/ExactRationalJSON.hpp"

namespace chain_value_test {
namespace {

// Slashes are escaped unless the caller says otherwise, so "/" goes in and "\/" comes out by
// default.
std::string roundTrip(const std::string& text, bool escapesSlashes = true) {
  return ChainValue::parse(text).jsonText(escapesSlashes);
}

// Tells two failures apart: text that is not JSON gives the error's message, while a string with
// bad contents gives "decoding". An empty result means that parsing succeeded. Any other exception
// passes through and fails the test.
std::string parseFailure(const std::string& text) {
  try {
    ChainValue::parse(text);
  } catch (const ChainGraphError& error) {
    return error.message();
  } catch (const ChainJSONDecodingError&) {
    return "decoding";
  }
  return "";
}

// The same mapping for writing, which can fail because a number's text is checked when it is
// written and not when it is stored.
std::string writeFailure(const ChainValue& value) {
  try {
    value.jsonText(true);
  } catch (const ChainGraphError& error) {
    return error.message();
  } catch (const ChainJSONDecodingError&) {
    return "decoding";
  }
  return "";
}

TEST(ChainValue, KeepsNumberTextByteForByte) {
  EXPECT_EQ(roundTrip("[1.50,-0,1E5]"), "[1.50,-0,1E5]");
  EXPECT_EQ(roundTrip(" [ 1.50 , -0 , 1E5 ] "), "[1.50,-0,1E5]");
  // As a double this would round to zero, so it survives just because the text itself is stored.
  // For the same reason 1 and 1.0 compare as different values.
  EXPECT_EQ(roundTrip("123456789012345678901234567890e-400"), "123456789012345678901234567890e-400");
  EXPECT_NE(ChainValue::parse("1"), ChainValue::parse("1.0"));
}

TEST(ChainValue, ReaderRefusals) {
  // A form feed does not count as whitespace, and a byte order mark is refused. The literal for
  // that mark is split before the 1 because a hex escape takes in all hex digits that follow, and
  // \xBF1 would be a different escape.
  for (const std::string bad : {"", "   ", "[1,]", "[01]", ".5", "+1", "1.", "1e", "-", "truex", "{\"a\":1,}", "[1 2]",
                                "{\"a\" 1}", "{a:1}", "\"abc", "nul", "\f1", "\xEF\xBB\xBF" "1", "Infinity", "NaN",
                                "1 2", "[", "{"})
    EXPECT_EQ(parseFailure(bad), "Invalid JSON.") << bad;
  // These are complete quoted strings with faulty contents: an unknown escape, a raw tab, half of
  // a surrogate pair, or too few hex digits. That is why they report the second kind of failure.
  for (const std::string bad : {"\"\\x\"", "\"a\tb\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\u12\""})
    EXPECT_EQ(parseFailure(bad), "decoding") << bad;
  EXPECT_EQ(ChainValue::parse(" [ ] ").arrayValue()->size(), 0u);
}

TEST(ChainValue, DeepNestingIsRefusedNotOverflowed) {
  const int depth = ChainValue::maxNestingDepth;
  // Exactly the maximum depth is accepted and one level more is refused, so the limit is
  // inclusive.
  EXPECT_NO_THROW(ChainValue::parse(std::string(depth, '[') + std::string(depth, ']')));
  EXPECT_EQ(parseFailure(std::string(depth + 1, '[') + std::string(depth + 1, ']')), "Invalid JSON.");
  std::string objects;
  // One hundred thousand open objects would use up the stack if the reader recursed without a
  // limit. The test passes when it returns an ordinary error.
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  EXPECT_EQ(parseFailure(objects), "Invalid JSON.");
}

TEST(ChainValue, ObjectsSortKeysAndMergeDuplicates) {
  const ChainValue duplicate = ChainValue::parse("{\"a\":1,\"a\":2}");
  ASSERT_EQ(duplicate.objectValue()->size(), 1u);
  // The later value replaces the earlier one, and the object keeps a single entry.
  EXPECT_EQ(*duplicate.objectValue()->find("a"), ChainValue::number("2"));

  // Keys are set out of order at both levels, d before c and b before a, to show that sorting
  // reaches nested objects too.
  ChainObject inner;
  inner.set("d", ChainValue::null());
  inner.set("c", ChainValue::array({ChainValue::boolean(true)}));
  ChainObject outer;
  outer.set("b", ChainValue::number("1"));
  outer.set("a", ChainValue::object(inner));
  EXPECT_EQ(ChainValue::object(outer).jsonText(true), "{\"a\":{\"c\":[true],\"d\":null},\"b\":1}");

  // Canonically equivalent keys are one key; the first spelling is kept.
  const ChainValue composed = ChainValue::parse("{\"e\xCC\x81\":1,\"\xC3\xA9\":2}");
  ASSERT_EQ(composed.objectValue()->size(), 1u);
  // The key is written as it was first spelled, with a separate accent, but carries the 2 that
  // came with the second spelling.
  EXPECT_EQ(composed.jsonText(false), "{\"e\xCC\x81\":2}");
  EXPECT_EQ(ChainValue::string("\xC3\xA9"), ChainValue::string("e\xCC\x81"));
}

TEST(ChainValue, StringEscaping) {
  EXPECT_EQ(ChainValue::string("a/b").jsonText(true), "\"a\\/b\"");
  EXPECT_EQ(ChainValue::string("a/b").jsonText(false), "\"a/b\"");
  EXPECT_EQ(ChainValue::string(std::string("\x01", 1)).jsonText(true), "\"\\u0001\"");
  EXPECT_EQ(ChainValue::string("\x1F\b\t\n\f\r\"\\").jsonText(true), "\"\\u001f\\b\\t\\n\\f\\r\\\"\\\\\"");
  EXPECT_EQ(ChainValue::string("é\x7F").jsonText(true), "\"é\x7F\"");
  // Reading joins the two surrogate escapes into one character and drops the escape on the slash.
  // Writing escapes the slash again but leaves characters beyond ASCII as they are.
  EXPECT_EQ(roundTrip("\"\\u00e9\\ud83d\\ude00\\/\""), "\"é😀\\/\"");
}

TEST(ChainValue, WritingStoredNumberTexts) {
  // number() takes any text, and the check on writing is that it reads as a JSON number.
  // Surrounding spaces pass that check and are written unchanged.
  EXPECT_EQ(ChainValue::number(" 7 ").jsonText(true), " 7 ");
  EXPECT_EQ(writeFailure(ChainValue::number("+1")), "Invalid JSON.");
  EXPECT_EQ(writeFailure(ChainValue::number("inf")), "Invalid JSON.");
  EXPECT_EQ(writeFailure(ChainValue::number("1 2")), "Invalid JSON.");
  // These texts are valid JSON but not numbers, so they get the more specific message.
  EXPECT_EQ(writeFailure(ChainValue::number("true")), "Invalid JSON number.");
  EXPECT_EQ(writeFailure(ChainValue::number("[1]")), "Invalid JSON number.");
  EXPECT_EQ(writeFailure(ChainValue::number("\"\\q\"")), "decoding");
}

TEST(ChainValue, NumberText) {
  // Whole numbers are written without a decimal part, in full up to at least 1e20 and with an
  // exponent at 1e21. Small ones switch between 0.0001 and 0.00001. Infinity gives "inf", which
  // jsonText refuses to write.
  struct Row { double x; const char* text; };
  const Row rows[] = {
      {-0.0, "0"},       {3.0, "3"},           {1e21, "1e+21"},       {0.1, "0.1"},
      {0.00001, "1e-05"}, {123456.5, "123456.5"}, {1152921504606846976.0, "1152921504606846976"},
      {1e20, "100000000000000000000"}, {-0.75, "-0.75"}, {0.0001, "0.0001"}, {1.5e-7, "1.5e-07"},
      {1.2345e25, "1.2345e+25"}, {-2.0, "-2"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Row& row : rows) EXPECT_EQ(ChainValue::numberText(row.x), row.text) << row.text;
}

TEST(ChainValue, Accessors) {
  // The accessors are looser than the reader: leading zeros and a plus sign are accepted here,
  // though neither is valid JSON. A fraction or exponent is not an integer even when its value is
  // whole, as with 1.0 and 1e3.
  EXPECT_EQ(ChainValue::number("007").intValue(), 7);
  EXPECT_EQ(ChainValue::number("+5").intValue(), 5);
  EXPECT_FALSE(ChainValue::number("1.0").intValue());
  EXPECT_FALSE(ChainValue::number("1e3").intValue());
  // This is 2^63, one above the largest 64-bit signed integer, so there is no result. The negative
  // of it is the smallest one and still fits.
  EXPECT_FALSE(ChainValue::number("9223372036854775808").intValue());
  EXPECT_EQ(ChainValue::number("-9223372036854775808").intValue(), std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(ChainValue::string("7").intValue());
  EXPECT_EQ(ChainValue::number("1.5").doubleValue(), 1.5);
  // Too large for a double gives infinity and not an empty result, unlike the integer case.
  EXPECT_EQ(ChainValue::number("1e400").doubleValue(), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(ChainValue::number(" 1").doubleValue());
  EXPECT_FALSE(ChainValue::number("").doubleValue());
  EXPECT_FALSE(ChainValue::number("1x").doubleValue());
  EXPECT_EQ(ChainValue::boolean(false).boolValue(), false);
  EXPECT_FALSE(ChainValue::null().boolValue());
}

TEST(ExactRationalJSON, Form) {
  EXPECT_EQ(ExactRationalJSON::encode(ExactRational(-3, 2)).jsonText(true), "{\"denominator\":\"2\",\"numerator\":\"-3\"}");
  // Unknown members are ignored, and the fraction is reduced with its sign moved to the numerator:
  // 2/-4 becomes -1/2.
  EXPECT_EQ(ExactRationalJSON::decode(ChainValue::parse("{\"numerator\":\"2\",\"denominator\":\"-4\",\"x\":1}")),
            ExactRational(-1, 2));
  // Both parts must be strings, so the bare number 2 is refused although its value would be
  // usable.
  EXPECT_THROW(ExactRationalJSON::decode(ChainValue::parse("{\"numerator\":2,\"denominator\":\"4\"}")), ChainJSONDecodingError);
  EXPECT_THROW(ExactRationalJSON::decode(ChainValue::parse("{\"numerator\":\"2\"}")), ChainJSONDecodingError);
  try {
    // A zero denominator is well-formed JSON, so the failure comes from the rational type itself
    // and not as a decoding error. FAIL() catches the case where nothing is thrown.
    ExactRationalJSON::decode(ChainValue::parse("{\"numerator\":\"1\",\"denominator\":\"0\"}"));
    FAIL();
  } catch (const ExactRational::Failure& failure) {
    EXPECT_EQ(failure.failureCase(), ExactRational::Failure::Case::zeroDenominator);
  }
}

}  // namespace
}  // namespace chain_value_test
