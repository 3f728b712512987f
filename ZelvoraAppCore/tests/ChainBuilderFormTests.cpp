/*
 * Checks the form behind the chain builders, from the fixed table of kinds to the text a user
 * types. ChainBuilderFormDraft stores typed texts per kind and key, next to toggles and a set of
 * jumps that belong to the whole draft. parameterObject merges these into the one object a builder
 * reads, while the static helpers turn texts into integers, bounded numbers and jump choices.
 * Unusable text gives an empty string, "0", no choices or nullopt, depending on the helper, rather
 * than an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/ChainBuilderFormDraft.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::chain_builder_form_tests {
namespace {

using Kind = ChainBuilderKind;
using Range = ChainBuilderKind::SizeRange;

// The table is in the order of allCases(), so a reordered or added kind fails here too. The size
// is asserted first because the loop indexes both lists together.
TEST(ChainBuilderForm, KindsWithTheirKeysAndRanges) {
  struct Case {
    Kind kind;
    const char* rawValue;
    const char* title;
    const char* sizeKey;
    Range range;
  };
  const Case cases[] = {
      {Kind::coin, "coin-patterns", "Coin Patterns", "", {1, 50}},
      {Kind::hypercube, "hypercube", "n-Dimensional Cube", "n", {1, 7}},
      {Kind::random, "erdos-renyi", "G(n,p) Random Graph", "n", {1, 50}},
      {Kind::complete, "complete", "Complete Graph", "n", {1, 50}},
      {Kind::path, "path", "Path", "n", {1, 50}},
      {Kind::bipartite, "bipartite", "Complete Bipartite", "left", {1, 30}},
      {Kind::grid, "grid", "Grid", "rows", {1, 50}},
      {Kind::star, "star", "Star", "leaves", {3, 49}},
      {Kind::cycle, "cycle", "Cycle", "n", {3, 50}},
      {Kind::circulant, "circulant", "Circulant Graph", "n", {3, 50}},
  };
  ASSERT_EQ(Kind::allCases().size(), std::size(cases));
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const Case& c = cases[index];
    EXPECT_EQ(Kind::allCases()[index], c.kind) << c.rawValue;
    EXPECT_EQ(c.kind.rawValue(), c.rawValue);
    EXPECT_EQ(c.kind.id(), c.rawValue);
    EXPECT_EQ(c.kind.title(), c.title);
    EXPECT_EQ(c.kind.sizeKey(), c.sizeKey);
    EXPECT_EQ(c.kind.sizeRange(), c.range) << c.rawValue;
    EXPECT_EQ(Kind::fromRawValue(c.rawValue), c.kind);
  }
  // Lookup takes the exact raw value: the random kind is stored as "erdos-renyi", and letter case
  // counts.
  EXPECT_EQ(Kind::fromRawValue("random"), std::nullopt);
  EXPECT_EQ(Kind::fromRawValue("Grid"), std::nullopt);
  EXPECT_EQ(Kind(Kind::hypercube).summary(), "Generate the random walk on an n-dimensional cube with 2\u207F states.");
  EXPECT_EQ(Kind(Kind::cycle).summary(),
            "Move clockwise with probability p, stay with probability h, and move counterclockwise with probability "
            "1 \u2212 p \u2212 h. The probabilities p and h must sum to at most 1. Use 3\u201350 states.");

  EXPECT_EQ(Kind(Kind::complete).catalogParameters(), Kind(Kind::path).catalogParameters());
  // Numbers are kept as strings, even "12", and the keys come out in alphabetical order.
  EXPECT_EQ(ChainValue::object(Kind(Kind::random).catalogParameters()).jsonText(false),
            R"({"live":true,"n":"12","p":"1"})");
  EXPECT_EQ(ChainValue::object(Kind(Kind::circulant).catalogParameters()).jsonText(false),
            R"({"jumps":"1,3","n":"12"})");
}

TEST(ChainBuilderForm, ParameterObjects) {
  ChainBuilderFormDraft draft;
  // Every kind gets the same full set of keys, with an empty string for each field the kind has no
  // value for. Only p has a default here.
  EXPECT_EQ(draft.parameterObject(Kind::random),
            EngineJSON::decode(R"({"n":"","p":"\\frac{1}{2}","h":"","left":"","right":"","rows":"","columns":"",)"
                               R"("leaves":"","patternA":"","patternB":"","boundary":"","lazy":false,"live":false,)"
                               R"("jumps":""})"));
  draft.gridLive = true;
  draft.lazy = true;
  // The set sorts by number, so the joined text is "1,3,10"; sorting as text would put 10 before
  // 3.
  draft.jumps = {10, 3, 1};
  draft.setText("7", Kind::circulant, "extra", false);
  draft.setText("true", Kind::circulant, "live", false);  // the toggles win over typed fields
  const EngineJSON circulant = draft.parameterObject(Kind::circulant);
  EXPECT_EQ(*circulant.member("jumps"), EngineJSON("1,3,10"));
  EXPECT_EQ(*circulant.member("extra"), EngineJSON("7"));
  // gridLive applies to the grid alone, so circulant stays false although "true" was typed under
  // its live key. The lazy toggle and the jumps reach every kind checked here.
  EXPECT_EQ(*circulant.member("live"), EngineJSON(false));
  EXPECT_EQ(*circulant.member("lazy"), EngineJSON(true));
  EXPECT_EQ(circulant.member("p")->stringValue(), "");  // another family's p is not this one's
  const EngineJSON grid = draft.parameterObject(Kind::grid);
  EXPECT_EQ(*grid.member("live"), EngineJSON(true));
  EXPECT_EQ(*grid.member("jumps"), EngineJSON("1,3,10"));
  EXPECT_EQ(grid.member("extra"), nullptr);

  const ChainObject defaults = ChainBuilderFormDraft::defaultParameters(Kind::cycle);
  EXPECT_EQ(*defaults.find("p"), ChainValue::string("\\frac{1}{2}"));
  EXPECT_EQ(*defaults.find("lazy"), ChainValue::boolean(false));
  // Twelve text fields and jumps would make 13 without both toggles; the set is n, p, h, left,
  // right, rows, columns, leaves, patternA, patternB, boundary, jumps, lazy and live.
  EXPECT_EQ(defaults.size(), 14U);
}

TEST(ChainBuilderForm, TypedTextsAndNumbers) {
  ChainBuilderFormDraft draft;
  EXPECT_EQ(draft.values.size(), 12U);
  EXPECT_EQ(draft.text(Kind::path, "boundary"), "bounce");
  // A field with no stored text reads as empty, so callers need not tell it apart from one that
  // was cleared.
  EXPECT_EQ(draft.text(Kind::path, "n"), "");
  EXPECT_EQ(ChainBuilderFormDraft::defaultValue(Kind::coin, "p"), "\\frac{1}{2}");
  EXPECT_EQ(ChainBuilderFormDraft::defaultValue(Kind::coin, "patternA"), "");

  struct Case {
    const char* typed;
    bool pattern;
    const char* stored;
  };
  // Pattern fields are upper-cased and keep just H and T, so "abc" ends up empty. Other fields
  // store the text as typed, spaces included.
  const Case texts[] = {{"hth t", true, "HTHT"}, {"abc", true, ""}, {"hth t", false, "hth t"}};
  for (const Case& c : texts) {
    draft.setText(c.typed, Kind::coin, "patternA", c.pattern);
    EXPECT_EQ(draft.text(Kind::coin, "patternA"), c.stored) << c.typed;
  }

  struct NumberCase {
    double value;
    bool decimal;
    const char* stored;
  };
  // Decimals get two places, and 0.125, an exact tie in binary, goes to the even digit: "0.12".
  // Whole numbers are cut toward zero, so 12.9 gives "12" and -0.7 gives "0" without a minus sign.
  const NumberCase numbers[] = {{0.5, true, "0.50"}, {0.125, true, "0.12"}, {12.9, false, "12"}, {-0.7, false, "0"},
                                {-3.5, false, "-3"}};
  for (const NumberCase& c : numbers) {
    draft.setNumber(c.value, Kind::cycle, "p", c.decimal);
    EXPECT_EQ(draft.text(Kind::cycle, "p"), c.stored) << c.value;
  }
  EXPECT_NE(draft, ChainBuilderFormDraft());
}

TEST(ChainBuilderForm, CirculantJumpChoices) {
  struct Case {
    const char* n;
    std::int64_t last;  // choices are 1 ... last
  };
  // The last choice is n / 2 rounded down, so 50 gives 25 and 3 gives 1. The n must be a whole
  // number within circulant's range of 3 to 50, so "2" and "51" offer nothing. A leading plus is
  // accepted, a leading space is not.
  const Case cases[] = {{"12", 6}, {"3", 1}, {"50", 25}, {"+12", 6}, {"2", 0},
                        {"51", 0}, {"12.0", 0}, {"twelve", 0}, {"", 0}, {" 12", 0}};
  for (const Case& c : cases) {
    std::vector<std::int64_t> expected;
    for (std::int64_t jump = 1; jump <= c.last; ++jump) expected.push_back(jump);
    // Texts are keyed as kind, dot, field.
    EXPECT_EQ(ChainBuilderFormDraft::jumpChoices({{"circulant.n", c.n}}), expected) << c.n;
  }
  EXPECT_TRUE(ChainBuilderFormDraft::jumpChoices({}).empty());

  ChainBuilderFormDraft draft;
  // With n = 12 the choices are 1 to 6, so 7 is dropped and 2 stays. Once n is empty there are no
  // choices, and the remaining jump goes too.
  draft.jumps = {2, 7};
  draft.setText("12", Kind::circulant, "n", false);
  draft.normalizeJumps();
  EXPECT_EQ(draft.jumps, (std::set<std::int64_t>{2}));
  draft.setText("", Kind::circulant, "n", false);
  draft.normalizeJumps();
  EXPECT_TRUE(draft.jumps.empty());
}

TEST(ChainBuilderForm, IntegerTextsOfMembers) {
  // "h" is one above the largest 64-bit signed integer and so becomes "0", while "i" is exactly
  // the smallest one and survives. "g" is a JSON number, not a string, and counts as unusable.
  const EngineJSON parameters = EngineJSON::decode(
      R"({"a":"4","b":"+4","c":"-2","d":"007","e":"abc","f":" 4","g":4,"h":"9223372036854775808",)"
      R"("i":"-9223372036854775808","j":""})");
  const std::pair<const char*, const char*> cases[] = {
      {"a", "4"}, {"b", "4"}, {"c", "-2"}, {"d", "7"}, {"e", "0"}, {"f", "0"},
      {"g", "0"}, {"h", "0"}, {"i", "-9223372036854775808"}, {"j", "0"}, {"missing", "0"}};
  for (const auto& [key, expected] : cases)
    EXPECT_EQ(ChainBuilderFormDraft::integerText(key, parameters), expected) << key;
}

TEST(ChainBuilderForm, CheckedNumbers) {
  struct Case {
    const char* text;
    bool exact;
    double lower, upper;
    std::optional<double> expected;
  };
  // Without exact, only plain ASCII digits pass: "1e2", "1.5" and the Arabic-Indic digits for 12
  // are refused. With exact, fractions in LaTeX or slash form are evaluated, then held to the
  // bounds, so 3/2 fails against an upper bound of 1.
  const Case cases[] = {
      {"12", false, 1, 50, 12},        {"012", false, 1, 50, 12},      {"0", false, 1, 50, std::nullopt},
      {"12 ", false, 1, 50, std::nullopt}, {"1e2", false, 1, 50, std::nullopt}, {"-3", false, 1, 50, std::nullopt},
      {"", false, 1, 50, std::nullopt},  {"1.5", false, 1, 50, std::nullopt}, {"\u0661\u0662", false, 1, 50, std::nullopt},
      {"\\frac{1}{3}", true, 0, 1, 1.0 / 3}, {"1/2", true, 0, 1, 0.5}, {"3/2", true, 0, 1, std::nullopt},
      {"1/0", true, 0, 1, std::nullopt},  {"p", true, 0, 1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChainBuilderFormDraft::parsedNumber(c.text, c.exact, c.lower, c.upper), c.expected) << c.text;
}

} // namespace
} // namespace zelvora::chain_builder_form_tests
