/*
 * Checks how ChainDynamicsMetadata turns loosely typed JSON into texts, numbers, integers, state
 * ids and obstructions. The conversions follow JavaScript's rules for text, truth and numbers, so
 * many expected values look odd in C++ terms. Most functions take a pointer, with null standing
 * for a missing member, and the tests keep that apart from a JSON null. The stricter functions,
 * such as numericValue and integerValue, refuse what the lenient ones would convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "support/DynamicsTestSupport.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_dynamics_metadata_coercions_tests {
namespace {

namespace Metadata = ChainDynamicsMetadata;
using DynamicsTestSupport::json;

TEST(ChainDynamicsMetadataCoercions, NumberAndTextForms) {
  // The text is the shortest that reads back as the same double, hence the long form of 0.1 + 0.2.
  // Plain digits are used from 0.000001 up to 1e20 and an exponent at 1e-7 and 1e21, and negative
  // zero loses its sign.
  for (const auto& [value, text] : std::vector<std::pair<double, const char*>>{
           {0.1, "0.1"}, {2.0, "2"}, {-0.0, "0"}, {0.000001, "0.000001"}, {1e-7, "1e-7"}, {1e21, "1e+21"},
           {1e20, "100000000000000000000"}, {0.1 + 0.2, "0.30000000000000004"}, {-1.5e-7, "-1.5e-7"}})
    EXPECT_EQ(Metadata::numberText(value), text) << text;

  const EngineJSON values = json(R"({"list":[1,[2],null,{}],"big":9007199254740993,"d":2.50,"n":null,"f":false,"o":{}})");
  // A list joins its elements with commas, and a null inside it becomes empty text, although a
  // null by itself reads "null". A missing member reads "undefined".
  EXPECT_EQ(Metadata::textForm(values.member("list")), "1,2,,[object Object]");
  EXPECT_EQ(Metadata::textForm(values.member("big")), "9007199254740992");
  EXPECT_EQ(Metadata::textForm(values.member("d")), "2.5");
  EXPECT_EQ(Metadata::textForm(values.member("n")), "null");
  EXPECT_EQ(Metadata::textForm(values.member("f")), "false");
  EXPECT_EQ(Metadata::textForm(values.member("o")), "[object Object]");
  EXPECT_EQ(Metadata::textForm(nullptr), "undefined");
}

TEST(ChainDynamicsMetadataCoercions, TruthinessAndTrimmedText) {
  struct Case {
    const char* value;
    bool truthy;
  };
  // A string is false just when it is empty, so "0" and "false" are true, and empty lists and
  // objects are true as well. Zero is false however it is written, 0.00 included.
  for (const Case& c : {Case{R"("0")", true}, Case{R"("false")", true}, Case{"{}", true}, Case{"[]", true},
                        Case{"-1", true}, Case{"0.5", true}, Case{"true", true}, Case{"0.00", false}, Case{"0", false},
                        Case{R"("")", false}, Case{"false", false}, Case{"null", false}}) {
    const EngineJSON value = json(c.value);
    EXPECT_EQ(Metadata::isTruthy(&value), c.truthy) << c.value;
  }
  EXPECT_FALSE(Metadata::isTruthy(nullptr));

  const EngineJSON spaced = json("\"\\u00a0 inner text\\u2028\"");
  // Trimming covers more than ASCII blanks: the no-break space and the line separator U+2028 go
  // too, while the space between the words stays.
  EXPECT_EQ(Metadata::trimmedText(&spaced, "default"), "inner text");
  const EngineJSON emptyArray = json("[]");
  // An empty list is truthy, so its own text, which is empty, is used rather than the default.
  EXPECT_EQ(Metadata::trimmedText(&emptyArray, "default"), "");
  const EngineJSON zero = json("0");
  // Zero is falsy, so the default steps in, and it is returned with its blanks untrimmed.
  EXPECT_EQ(Metadata::trimmedText(&zero, " default "), " default ");
  EXPECT_EQ(Metadata::trimmedText(nullptr, "d"), "d");
}

TEST(ChainDynamicsMetadataCoercions, NumberCoercionAndNumberValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* value;
    double number;  // NaN for nothing
  };
  // Prefixes select base 16, 2 or 8 and need at least one valid digit, so "0x" and "0b102" give
  // nothing, as does a sign after the prefix. Blank text counts as 0. Lists go by way of their
  // text: [5] becomes "5" and then 5, [] becomes blank and then 0, but "1,2" is no number.
  for (const Case& c : {Case{R"("0x1F")", 31}, Case{R"("0X1f")", 31}, Case{R"("0b101")", 5}, Case{R"("0o17")", 15},
                        Case{R"("0b102")", nan}, Case{R"("0x")", nan}, Case{R"("0x-1")", nan},
                        Case{R"(" 1.0 ")", 1}, Case{R"("")", 0}, Case{R"("  ")", 0}, Case{"null", 0},
                        Case{"[5]", 5}, Case{"[1,2]", nan}, Case{"{}", nan}, Case{"true", 1}, Case{"false", 0},
                        Case{"2.5", 2.5}, Case{"-7", -7}, Case{R"("12a")", nan}, Case{R"("1e3")", 1000},
                        Case{"[]", 0}}) {
    const EngineJSON value = json(c.value);
    const std::optional<double> coerced = Metadata::coercedNumber(&value);
    // NaN is unequal even to itself, so the rows that expect nothing have to be picked out with
    // isnan.
    if (std::isnan(c.number)) EXPECT_FALSE(coerced) << c.value;
    else EXPECT_EQ(coerced, c.number) << c.value;
  }
  // A missing value gives nothing, although a JSON null above gives 0.
  EXPECT_FALSE(Metadata::coercedNumber(nullptr));

  const EngineJSON numbers = json(R"({"i":3,"d":0.25,"s":"3","b":true})");
  EXPECT_EQ(Metadata::numericValue(numbers.member("i")), 3.0);
  EXPECT_EQ(Metadata::numericValue(numbers.member("d")), 0.25);
  // numericValue converts nothing: the string "3" and the boolean, which coercedNumber would
  // accept, are refused.
  EXPECT_FALSE(Metadata::numericValue(numbers.member("s")));
  EXPECT_FALSE(Metadata::numericValue(numbers.member("b")));
}

TEST(ChainDynamicsMetadataCoercions, IntegersCanonicalJSONAndStateIDs) {
  const auto integer = [](const char* text, double minimum) {
    const EngineJSON value = json(text);
    return Metadata::integerValue(&value, minimum);
  };
  // What counts is a whole value, not how it was written: 3.0 comes back as the integer 3. The
  // text "3" is refused, and the 0 in the next list fails just because the minimum there is 1.
  EXPECT_EQ(integer("3.0", 1), EngineJSON(3));
  EXPECT_EQ(integer("0", 0), EngineJSON(0));
  for (const char* refused : {"2.5", R"("3")", "0", "true", "null"}) EXPECT_FALSE(integer(refused, 1)) << refused;
  EXPECT_EQ(integer("1e30", 2), json("1e30"));

  // JSON has no way to write infinity, so it becomes null.
  EXPECT_EQ(Metadata::jsonNumber(std::numeric_limits<double>::infinity()), EngineJSON());
  EXPECT_EQ(Metadata::jsonNumber(0.5).kind(), EngineJSON::Kind::decimal);

  const EngineJSON raw = json(R"({"a":[2.50,2.0,9007199254740993,"2.0",null,true],"b":{"c":1e2}})");
  const std::optional<EngineJSON> canonical = Metadata::canonicalJSON(&raw);
  ASSERT_TRUE(canonical);
  // Numbers are rewritten at every depth, 2.50 as 2.5 and 1e2 as 100, while the string "2.0" is
  // left as it is.
  EXPECT_EQ(canonical->encode(), R"({"a":[2.5,2,9007199254740992,"2.0",null,true],"b":{"c":100}})");
  // The encoded text alone would not show that 2.0 has become an integer, so its kind is checked
  // too.
  EXPECT_EQ(canonical->member("a")->arrayPayload()->at(1).kind(), EngineJSON::Kind::integer);
  EXPECT_FALSE(Metadata::canonicalJSON(nullptr));

  const EngineJSON ids = json(R"([" a ","a",0,"b","",null,12,["x","y"]])");
  // Trimming comes before the check for repeats, so " a " and "a" are one id. The 0, the empty
  // string and the null drop out, 12 becomes text, and the inner list turns into the single id
  // "x,y".
  EXPECT_EQ(Metadata::stateIDList(&ids), (std::vector<std::string>{"a", "b", "12", "x,y"}));
  EXPECT_TRUE(Metadata::stateIDList(&raw).empty());
  // Repeats are byte for byte: the composed and decomposed é are two ids.
  EXPECT_EQ(Metadata::uniqued({"\xC3\xA9", "e\xCC\x81", "\xC3\xA9"}), (std::vector<std::string>{"\xC3\xA9", "e\xCC\x81"}));
}

TEST(ChainDynamicsMetadataObstructions, OnlyKnownKindsWithValidCounts) {
  struct Case {
    const char* raw;
    const char* normalized;
  };
  // What comes out is built afresh from the kind and its count, so note and dimension disappear.
  // The period must be a number of at least 2, and the string "3" is not converted. A kind inside
  // a list is refused too, although its text form would match a known kind.
  for (const Case& c : {
           Case{R"({"kind":"periodic_closed_class","period":3,"note":"x"})", R"({"kind":"periodic_closed_class","period":3})"},
           Case{R"({"kind":"periodic_closed_class","period":1})", "null"},
           Case{R"({"kind":"periodic_closed_class","period":"3"})", "null"},
           Case{R"({"kind":"periodic_closed_class"})", "null"},
           Case{R"({"kind":"multiple_closed_classes","classCount":2.0})", R"({"kind":"multiple_closed_classes","classCount":2})"},
           Case{R"({"kind":"hypercube_parity","dimension":5})", R"({"kind":"hypercube_parity"})"},
           Case{R"({"kind":"other"})", "null"},
           Case{R"({"kind":["hypercube_parity"]})", "null"},
           Case{R"("hypercube_parity")", "null"},
       }) {
    const EngineJSON raw = json(c.raw);
    const EngineJSON normalized = Metadata::normalizedObstruction(&raw);
    EXPECT_EQ(normalized, json(c.normalized)) << c.raw;
  }
  const EngineJSON decimalCount = json(R"({"kind":"multiple_closed_classes","classCount":2.0})");
  EXPECT_EQ(Metadata::normalizedObstruction(&decimalCount).member("classCount")->kind(), EngineJSON::Kind::integer);
  EXPECT_EQ(Metadata::normalizedObstruction(nullptr), EngineJSON());

  const EngineJSON list = json(R"([{"kind":"hypercube_parity"},{"kind":"multiple_closed_classes","classCount":3,"x":1},)"
                               R"({"kind":"periodic_closed_class","period":1},7,{"kind":"periodic_closed_class","period":4}])");
  // The list form drops hypercube_parity, which the single form above accepts, along with the
  // period of 1 and the bare 7. The entries that remain keep their order.
  EXPECT_EQ(Metadata::normalizedObstructions(&list),
            (std::vector<EngineJSON>{json(R"({"kind":"multiple_closed_classes","classCount":3})"),
                                     json(R"({"kind":"periodic_closed_class","period":4})")}));
  const EngineJSON notList = json(R"({"kind":"periodic_closed_class","period":3})");
  // A single obstruction is not treated as a list of one.
  EXPECT_TRUE(Metadata::normalizedObstructions(&notList).empty());
}

} // namespace
} // namespace zelvora::chain_dynamics_metadata_coercions_tests
