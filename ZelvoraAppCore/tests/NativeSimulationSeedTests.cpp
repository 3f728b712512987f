/*
 * Checks the ways a text becomes a 64-bit simulation seed and back. Plain hex texts are read as
 * numbers, while other accepted texts are hashed with FNV-1a, which the local fnv() computes
 * independently as a reference. Further tests cover the fixed-width hex form, the numbered series
 * built from a seed text, integer literals turned into decimal text, and the text of stored JSON
 * values.
 */
#include "Simulation/NativeSimulationSeed.hpp"

#include <gtest/gtest.h>

#include "Simulation/NativeSimulationError.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::native_simulation_seed_tests {
namespace {

constexpr std::uint64_t fnv(std::string_view text) {
  std::uint64_t state = 0xcbf29ce484222325ULL;
  // Taking bytes as unsigned char keeps values from 0x80 up from being sign-extended before the
  // xor. The product wraps modulo 2^64, as the hash requires.
  for (unsigned char byte : text) state = (state ^ byte) * 0x100000001b3ULL;
  return state;
}

TEST(NativeSimulationSeed, ParsesSeedTexts) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> seed;
  };
  // 64 characters is the longest text accepted; one more is refused below. The string must outlive
  // the table, which holds a pointer into it.
  const std::string longest(64, 'k');
  // Digits without the 0x prefix are hashed, not read as a number. A hex text with a series suffix
  // is first brought to 16 lowercase digits, so 0x1f-0001 and 0X001F-0001 give the same seed.
  // Suffixes of four and nine digits pass, while one digit, ten digits or a second suffix are
  // refused, as are 17 hex digits.
  const Case cases[] = {
      {"0x1F", 31},
      {"0X001f", 31},
      {"0xffffffffffffffff", UINT64_MAX},
      {"ABC", 18027876433081418475ULL},
      {"abc", fnv("abc")},
      {"12345", fnv("12345")},
      {"0x1f-0001", fnv("0x000000000000001f-0001")},
      {"0X001F-0001", fnv("0x000000000000001f-0001")},
      {"KEY-000000042", fnv("KEY-000000042")},
      {longest.c_str(), fnv(longest)},
      {"0x", std::nullopt},
      {"0xZZ", std::nullopt},
      {"0x11111111111111111", std::nullopt},
      {"0x1f-1", std::nullopt},
      {"KEY-0000000001", std::nullopt},
      {"KEY-0001-0002", std::nullopt},
      {"", std::nullopt},
      {"A B", std::nullopt},
      {"ABC\n", std::nullopt},
      {"\xC3\xA9t\xC3\xA9", std::nullopt},
      {"-0001", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeSimulationSeed::parse(c.text), c.seed) << c.text;
  EXPECT_EQ(NativeSimulationSeed::parse(longest + "k"), std::nullopt);
  EXPECT_NE(*NativeSimulationSeed::parse("ABC"), *NativeSimulationSeed::parse("abc"));
}

TEST(NativeSimulationSeed, WritesHexTextsAndAdvancesSeries) {
  EXPECT_EQ(NativeSimulationSeed::hexText(0), "0x0000000000000000");
  EXPECT_EQ(NativeSimulationSeed::hexText(31), "0x000000000000001f");
  EXPECT_EQ(NativeSimulationSeed::hexText(UINT64_MAX), "0xffffffffffffffff");

  struct Case {
    const char* text;
    std::optional<std::string> next;
  };
  // A text without a suffix starts at 0001. Numbers are padded to four digits and may grow, so
  // 9999 becomes 10000, but 999999999 has no successor. Ten digits are refused even when their
  // value is 1.
  const Case cases[] = {
      {"KEY", "KEY-0001"},          {"KEY-0041", "KEY-0042"},       {"KEY-9999", "KEY-10000"},
      {"KEY-999999998", "KEY-999999999"}, {"KEY-999999999", std::nullopt}, {"KEY-+41", "KEY-0042"},
      {"KEY-", std::nullopt},       {"KEY-4x", std::nullopt},       {"A-1-2", std::nullopt},
      {"KEY-0000000001", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeSimulationSeed::nextInSeries(c.text), c.next) << c.text;
}

TEST(NativeSimulationSeed, ReadsDecimalTextsOfIntegerLiterals) {
  struct Case {
    const char* text;
    const char* decimal;  // nullptr: the message below
    const char* message;
  };
  const char* syntax = "SyntaxError: Failed to parse String to BigInt";
  const char* range = "RangeError: Simulation seed must fit an unsigned 64-bit integer.";
  // Surrounding whitespace is ignored and blank text reads as 0. A sign is allowed on decimal
  // digits but not before a 0x prefix. 2^64 - 1 is the largest value, and -1 is well-formed but
  // out of range, so it gives the range error instead of the syntax error.
  const Case cases[] = {
      {" 42\n", "42", nullptr},
      {"0x10", "16", nullptr},
      {"0B101", "5", nullptr},
      {"0o17", "15", nullptr},
      {"+007", "7", nullptr},
      {"-0", "0", nullptr},
      {"-000", "0", nullptr},
      {"", "0", nullptr},
      {" \t", "0", nullptr},
      {"9223372036854775808", "9223372036854775808", nullptr},
      {"18446744073709551615", "18446744073709551615", nullptr},
      {"0xFFFFFFFFFFFFFFFF", "18446744073709551615", nullptr},
      {"18446744073709551616", nullptr, range},
      {"0x10000000000000000", nullptr, range},
      {"-1", nullptr, range},
      {"1.5", nullptr, syntax},
      {"0x", nullptr, syntax},
      {"-0x1", nullptr, syntax},
      {"0b102", nullptr, syntax},
      {"1 2", nullptr, syntax},
      {"[object Object]", nullptr, syntax},
  };
  for (const Case& c : cases) {
    try {
      const std::string decimal =
          NativeSimulationSeed::decimalText(c.text, "Simulation seed must fit an unsigned 64-bit integer.");
      EXPECT_EQ(decimal, c.decimal ? c.decimal : "(a failure)") << c.text;
    } catch (const NativeSimulationError& error) {
      EXPECT_EQ(error.message(), c.message ? c.message : "(no failure)") << c.text;
    }
  }
}

TEST(NativeSimulationSeed, TextsOfStoredSeedValues) {
  const EngineJSON tagged = EngineJSON::decode(R"({"$type":"bigint","value":"18446744073709551615"})");
  const EngineJSON untagged = EngineJSON::decode(R"({"value":7})");
  const EngineJSON decimal = EngineJSON::decode("12.50");
  // A null pointer stands for an absent value and gives undefined, unlike a JSON null, which gives
  // null. An object without the bigint tag is not unwrapped, and a decimal loses its trailing
  // zero.
  const std::pair<const EngineJSON*, const char*> cases[] = {
      {nullptr, "undefined"},
      {&tagged, "18446744073709551615"},
      {&untagged, "[object Object]"},
      {&decimal, "12.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(canonicalValueText(value), text) << text;
  for (const auto& [json, text] : std::initializer_list<std::pair<const char*, const char*>>{
           {"-5", "-5"}, {R"("0x1F")", "0x1F"}, {"null", "null"}, {"true", "undefined"}, {"[1]", "undefined"}}) {
    const EngineJSON value = EngineJSON::decode(json);
    EXPECT_EQ(canonicalValueText(&value), text) << json;
  }
  EXPECT_EQ(fnv1a64(NativeSimulationSeed::fnvOffsetBasis, ""), NativeSimulationSeed::fnvOffsetBasis);
  EXPECT_EQ(fnv1a64(NativeSimulationSeed::fnvOffsetBasis, "a"), 0xaf63dc4c8601ec8cULL);
}

} // namespace
} // namespace zelvora::native_simulation_seed_tests
