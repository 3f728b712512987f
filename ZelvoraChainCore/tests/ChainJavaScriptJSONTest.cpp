/*
 * Checks that JSON text is rewritten the way JavaScript's parse and stringify would give it, and
 * that malformed text is refused with one exception type. Tables pair inputs with exact outputs,
 * and number formatting is also tested directly on doubles.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Export/ChainJavaScriptJSON.hpp"

namespace chain_javascript_json_test {
namespace {

namespace J = ChainJavaScriptJSON;

// Any exception other than InvalidJSON passes through and fails the test, so a wrong error type
// isn't taken for a refusal.
bool fails(const std::string& text) {
  try {
    J::normalize(text);
    return false;
  } catch (const J::InvalidJSON&) {
    return true;
  }
}

TEST(ChainJavaScriptJSON, Normalize) {
  struct Row { std::string input, output; };
  // Keys that are array indices come first in ascending order, the rest in order of first
  // appearance. The largest index is 4294967294, so 4294967295 stays among the ordinary keys, as
  // do "01" and "-0". A repeated key keeps its first position and takes its last value. Numbers
  // too large for a double become null, and a lone surrogate stays escaped while a pair is joined.
  const Row rows[] = {
      {" { \"b\" : 1 , \"a\" : [ true , false , null ] } ", "{\"b\":1,\"a\":[true,false,null]}"},
      {"{\"b\":0,\"10\":1,\"2\":2,\"a\":3,\"01\":4}", "{\"2\":2,\"10\":1,\"b\":0,\"a\":3,\"01\":4}"},
      {"{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":3,\"b\":2}"},
      {"{\"4294967295\":1,\"4294967294\":2,\"-0\":3,\"0\":4}", "{\"0\":4,\"4294967294\":2,\"4294967295\":1,\"-0\":3}"},
      {"1.0", "1"},
      {"-0", "0"},
      {"1E+2", "100"},
      {"1e21", "1e+21"},
      {"1e-7", "1e-7"},
      {"0.000001", "0.000001"},
      {"123e-20", "1.23e-18"},
      {"1e400", "null"},
      {"-1e400", "null"},
      {"5e-324", "5e-324"},
      {"123456789012345680000", "123456789012345680000"},
      {"\"\\u00e9\"", "\"é\""},
      {"\"\\u001F\"", "\"\\u001f\""},
      {"\"\\/\"", "\"/\""},
      {"\"\\ud800\"", "\"\\ud800\""},
      {"\"\\udc00x\"", "\"\\udc00x\""},
      {"\"\\ud83d\\ude00\"", "\"😀\""},
      {"\"é\\n\\t\\\"\\\\\"", "\"é\\n\\t\\\"\\\\\""},
      {"[]", "[]"},
      {"{ }", "{}"},
  };
  for (const Row& row : rows) EXPECT_EQ(J::normalize(row.input), row.output) << row.input;
}

TEST(ChainJavaScriptJSON, Failures) {
  for (const std::string bad : {"", "  ", "\"a\tb\"", "[1,]", "{\"a\" 1}", "01", "1 2", "1.", ".5", "+1", "[1 2]",
                                "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"", "\"abc", "{\"a\":1,}", "tru", "[", "{1:2}"})
    EXPECT_TRUE(fails(bad)) << bad;
}

TEST(ChainJavaScriptJSON, DeepNestingFailsInsteadOfOverflowing) {
  const int depth = J::maxNestingDepth;
  // Exactly the limit is accepted and one level more is refused, though both texts are well
  // formed.
  EXPECT_EQ(J::normalize(std::string(depth, '[') + std::string(depth, ']')), std::string(depth, '[') + std::string(depth, ']'));
  EXPECT_TRUE(fails(std::string(depth + 1, '[') + std::string(depth + 1, ']')));
  // Must throw rather than exhaust the stack, which would end the whole test process.
  EXPECT_TRUE(fails(std::string(1000000, '[')));
}

TEST(ChainJavaScriptJSON, NumberText) {
  struct Row { double x; const char* text; };
  // Plain digits are used from 1e-6 up to below 1e21, exponents outside that range. Non-finite
  // values give words here, whereas normalize writes null for an overflowing number.
  const Row rows[] = {
      {0.1 + 0.2, "0.30000000000000004"},
      {100, "100"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {-1.5e300, "-1.5e+300"},
      {-0.0, "0"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {5e-324, "5e-324"},
      {-2.5, "-2.5"},
      {0.5, "0.5"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Row& row : rows) EXPECT_EQ(J::numberText(row.x), row.text) << row.text;
}

}  // namespace
}  // namespace chain_javascript_json_test
