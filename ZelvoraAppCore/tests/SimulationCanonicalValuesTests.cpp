/*
 * Checks the helpers that read and build the tagged JSON values used by the simulation code.
 * Readers come first: object fields, integers, array items and rationals, with the error type
 * expected for each kind of bad input. Builders follow, compared through their encoded text so
 * that key order and number format count. The last test covers small text, ordering and lookup
 * helpers, where duplicates and Unicode order decide the result.
 */
#include "Simulation/SimulationCanonicalValues.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/ChainSourceError.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationTexts.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::simulation_canonical_values_tests {
namespace {

EngineJSON json(const char* text) { return EngineJSON::decode(text); }

TEST(SimulationCanonicalValues, ReadsFieldsAndIntegers) {
  // The entries ["b"] and [2,3] are not a name with a value and are passed over, so b resolves to
  // the first proper pair. The later pair holding 4 loses.
  const EngineJSON object = json(R"({"$type":"whatever","fields":[["a",1],["b"],[2,3],["b",{"value":"-9223372036854775808"}],["b",4]]})");
  EXPECT_EQ(*canonicalObjectField(&object, "a"), EngineJSON(1));
  EXPECT_EQ(canonicalIntegerValue(canonicalObjectField(&object, "b")), INT64_MIN);
  EXPECT_EQ(canonicalObjectField(&object, "c"), nullptr);
  const EngineJSON noFields = json(R"({"fields":{}})");
  EXPECT_EQ(canonicalObjectField(&noFields, "a"), nullptr);

  struct Case {
    const char* value;
    std::optional<std::int64_t> integer;
  };
  // The value must be a string holding a whole number with at most one sign. 9223372036854775808
  // is one above the 64-bit maximum and gives no value instead of wrapping, and the bare JSON
  // number 42 is refused.
  const Case cases[] = {
      {R"({"value":"42"})", 42},
      {R"({"value":"+42"})", 42},
      {R"({"value":"-0"})", 0},
      {R"({"value":"9223372036854775807"})", INT64_MAX},
      {R"({"value":"9223372036854775808"})", std::nullopt},
      {R"({"value":"+-1"})", std::nullopt},
      {R"({"value":"1.0"})", std::nullopt},
      {R"({"value":""})", std::nullopt},
      {R"({"value":42})", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const Case& c : cases) {
    // The parsed value needs a name because the reader takes a pointer, and the address of a
    // temporary cannot be taken.
    const EngineJSON value = json(c.value);
    EXPECT_EQ(canonicalIntegerValue(&value), c.integer) << c.value;
  }
  const EngineJSON items = json(R"({"items":[1,2]})");
  EXPECT_EQ(canonicalArrayItems(&items).size(), 2u);
  EXPECT_TRUE(canonicalArrayItems(nullptr).empty());
}

TEST(SimulationCanonicalValues, ReadsRationals) {
  struct Case {
    const char* value;
    ExactRational rational;
  };
  // Numerator and denominator may be direct members or entries in a fields list, and each may be a
  // string, a wrapped value or a plain integer. Results compare in lowest terms: 2/4 equals 1/2
  // and -3/9 equals -1/3.
  const Case cases[] = {
      {R"({"$type":"rational","numerator":"2","denominator":"4"})", {1, 2}},
      {R"({"$type":"rational-with-coprime-proof","numerator":"-3","denominator":"9","coprimeInverse":"0"})", {-1, 3}},
      {R"({"$type":"object","fields":[["numerator",{"$type":"bigint","value":"3"}],["denominator",{"$type":"number","value":"6"}]]})", {1, 2}},
      {R"({"$type":"rational","numerator":{"value":"1"},"denominator":5})", {1, 5}},
      {R"({"numerator":"7","denominator":"1"})", {7, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(canonicalRational(json(c.value)), c.rational) << c.value;

  for (const char* invalid : {R"({"$type":"string","value":"1/2"})", R"({"numerator":true,"denominator":"2"})",
                              R"({"$type":"object","fields":[["numerator",{"$type":"null"}]]})", "12"}) {
    // A try block is used instead of EXPECT_THROW because the message is checked too; ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
      canonicalRational(json(invalid));
      ADD_FAILURE() << invalid;
    } catch (const NativeSimulationError& error) {
      EXPECT_EQ(error.message(), "Invalid canonical rational.") << invalid;
    }
  }
  // The exception tells the stages apart. Parts that are present but make no valid fraction, such
  // as a zero denominator or "x", raise the rational's own failure, and a fields member that is
  // not a list raises ChainSourceError.
  EXPECT_THROW(canonicalRational(json(R"({"numerator":"1","denominator":"0"})")), ExactRational::Failure);
  EXPECT_THROW(canonicalRational(json(R"({"numerator":"x","denominator":"2"})")), ExactRational::Failure);
  EXPECT_THROW(canonicalRational(json(R"({"$type":"object","fields":"none"})")), ChainSourceError);
}

TEST(SimulationCanonicalValues, BuildsCanonicalValues) {
  // The plain builder keeps the order given, z before a; the sorted one below reorders the keys
  // but writes their original bytes, without composing them.
  EXPECT_EQ(canonicalObject({{"z", canonicalString("1")}, {"a", canonicalArray({})}}).encode(),
            R"({"$type":"object","fields":[["z",{"$type":"string","value":"1"}],["a",{"$type":"array","items":[]}]]})");
  // "e" + U+0301 composes to U+00E9, which sorts after "f"; "Z" sorts before "a".
  EXPECT_EQ(canonicalSortedObject({{"e\xCC\x81", 1}, {"f", 2}, {"a", 3}, {"Z", 4}}).encode(),
            "{\"$type\":\"object\",\"fields\":[[\"Z\",4],[\"a\",3],[\"f\",2],[\"e\xCC\x81\",1]]}");

  struct Number {
    double value;
    const char* text;
  };
  // Whole doubles are written as integers, so 4.0 gives 4 and negative zero loses its sign. Small
  // values avoid exponent notation, and NaN and infinity become null because JSON has no number
  // for them.
  const Number numbers[] = {{4.0, "4"},   {4.5, "4.5"},   {-0.0, "0"}, {0.1, "0.1"}, {-2.5e-7, "-0.00000025"},
                            {1.0 / 3, "0.3333333333333333"}, {NAN, "null"}, {INFINITY, "null"}};
  for (const Number& n : numbers) EXPECT_EQ(numberJSON(n.value).encode(), n.text) << n.value;
  // 1e20 is beyond the 64-bit integer range, which ends near 9.22e18, so it must become a decimal.
  // The last check is the opposite edge: -2^63 is exact as a double and still fits an integer.
  EXPECT_EQ(numberJSON(1e20).kind(), EngineJSON::Kind::decimal);
  EXPECT_EQ(numberJSON(1e20).decimalPayload()->plainText(), "100000000000000000000");
  EXPECT_EQ(numberJSON(-9223372036854775808.0), EngineJSON(INT64_MIN));
}

TEST(SimulationCanonicalValues, SmallDomainOperations) {
  EXPECT_FALSE(containsNonHexDigit(""));
  EXPECT_FALSE(containsNonHexDigit("09afAF\xEF\xBC\x90\xEF\xBD\x86"));  // fullwidth 0 and f
  EXPECT_TRUE(containsNonHexDigit("0g"));
  EXPECT_TRUE(containsNonHexDigit("\xEF\xBD\x87"));  // fullwidth g

  // U+FF5E is one UTF-16 unit, above the lead surrogate of U+1F600: code units put the emoji first,
  // scalar order the other way round.
  const std::string emoji = "\xF0\x9F\x98\x80", tilde = "\xEF\xBD\x9E";
  EXPECT_TRUE(codeUnitPrecedes(emoji, tilde));
  EXPECT_FALSE(codeUnitPrecedes(tilde, emoji));
  EXPECT_TRUE(codeUnitPrecedes("ab", "abc"));
  // Equal texts must not precede each other, as a sort comparator requires.
  EXPECT_FALSE(codeUnitPrecedes("abc", "abc"));
  std::vector<std::string> texts{tilde, "b", emoji, "B", "a"};
  sortTexts(texts);
  // sortTexts follows scalar order, so the tilde comes before the emoji, the reverse of
  // codeUnitPrecedes. The two orders cannot be swapped for one another.
  EXPECT_EQ(texts, (std::vector<std::string>{"B", "a", "b", tilde, emoji}));

  // The result keeps the order and the duplicates of the first list; the set just decides
  // membership.
  EXPECT_EQ(textsInSet({"c", "a", "b", "a"}, {"a", "c"}), (std::vector<std::string>{"c", "a", "a"}));
  EXPECT_FALSE(hasValueOtherThanOne({}));
  // The fraction 2/2 reduces to one, so it does not count as a different value, and an empty map
  // has none either.
  EXPECT_FALSE(hasValueOtherThanOne({{"a", ExactRational::one()}, {"b", ExactRational(2, 2)}}));
  EXPECT_TRUE(hasValueOtherThanOne({{"a", ExactRational::one()}, {"b", ExactRational(-1, 1)}}));

  // The array is copied out because the parsed value is a temporary that ends with this statement;
  // a reference into it would dangle.
  const EngineJSON::Array list = *json(R"([{"id":"x","n":1},"x",{"id":"x","n":2},{"id":3}])").arrayPayload();
  EXPECT_EQ(stringItems(list), std::vector<std::string>{"x"});
  // Two objects match id x and the later one wins, giving n = 2. The numeric id 3 does not match
  // the text "3".
  EXPECT_EQ(*lastObjectWithMember(list, "id", "x")->member("n"), EngineJSON(2));
  EXPECT_EQ(lastObjectWithMember(list, "id", "3"), nullptr);
  // An integer, a string or an object whose value is a string gives text. A number inside the
  // object and the fraction 1.5 give none.
  for (const auto& [value, text] : std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
           {"12", "12"}, {R"("7")", "7"}, {R"({"value":"5"})", "5"}, {R"({"value":5})", std::nullopt}, {"1.5", std::nullopt}}) {
    const EngineJSON parsed = json(value);
    EXPECT_EQ(numberText(&parsed), text) << value;
  }
}

} // namespace
} // namespace zelvora::simulation_canonical_values_tests
