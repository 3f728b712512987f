/*
 * Checks how an exact rational is turned into display math, with optional tooltip, copy text and
 * interactive markup. Most tests call exactValueMath and compare two outputs: value, which holds
 * the bare math and readable texts, and latex, where the same math may be wrapped in htmlData
 * groups whose texts are hex encoded. The remaining tests cover the pieces used in that markup:
 * the hex encoding, the product formulas and the exact numerator and denominator texts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Tools/ChainToolPresentation.hpp"

namespace zelvora::chain_exact_value_formulas_tests {
namespace {

using ChainToolPresentation::exactValueMath;
using ChainToolPresentation::hexText;

// Lets the case tables use a null pointer for "none"; an empty string would still count as a
// present value.
std::optional<std::string> text(const char* value) {
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

TEST(ChainExactValueFormulas, HexTextWritesEveryUTF16UnitInFourLowerCaseDigits) {
  EXPECT_EQ(hexText(""), "");
  EXPECT_EQ(hexText("1/2"), "0031002f0032");
  // A character above U+FFFF takes two units: U+1D465 minus 0x10000 is 0xD465, which splits into
  // the surrogates d835 and dc65.
  EXPECT_EQ(hexText("\u00e9\U0001D465"), "00e9d835dc65");
}

TEST(ChainExactValueFormulas, EveryBranchOfTheDecision) {
  struct Case {
    ExactRational value;
    const char* display;
    const char* shown;
    const char* tooltip;  // null: none
    const char* copy;     // null: none
    bool approximate;
  };
  // The two values differ in how their distance from 1/3 factorises. The first distance is a
  // product of small primes, so the sum can be shown exactly; the second contains a large prime,
  // so its remainder appears as a rounded decimal.
  const ExactRational nearThird(1000001, 3000000);  // 1/3 + 1/(3·2^6·5^6)
  const ExactRational farThird(1000004, 3000009);   // 1/3 + 1/(3·1000003), 1000003 prime
  // The flag is true only where fraction display falls back to math that is not exact, so 1/1009
  // sets it for "fraction" but not for "decimal". The display name is case-sensitive: "Fraction"
  // in the last row gives decimal output. Simple values such as 1/3 carry no tooltip even when the
  // decimal is rounded.
  const Case cases[] = {
      {ExactRational::zero(), "fraction", "0", nullptr, nullptr, false},
      {ExactRational(1, 1009), "fraction", "9.91 \\times 10^{-4}", "Approximately 9.91 × 10⁻⁴\nClick to copy", "1/1009", true},
      {ExactRational(1, 1009), "decimal", "9.91 \\times 10^{-4}", "Approximately 9.91 × 10⁻⁴\nClick to copy", "1/1009", false},
      {ExactRational(1, 1024), "fraction", "\\frac{1}{2^{10}}", "Click to copy", "1/1024", false},
      {ExactRational(1, 1024), "decimal", "9.77 \\times 10^{-4}", "Exact: 1 / 2^10\nClick to copy", "1/1024", false},
      {ExactRational(1, 2), "fraction", "\\frac{1}{2}", nullptr, nullptr, false},
      {ExactRational(1, 2), "decimal", "0.50", nullptr, nullptr, false},
      {ExactRational(1, 3), "decimal", "0.33", nullptr, nullptr, false},
      {ExactRational(-3, 4), "fraction", "\\frac{-3}{4}", nullptr, nullptr, false},
      {ExactRational(7, 1), "fraction", "7", nullptr, nullptr, false},
      {nearThird, "fraction", "\\frac{1}{3} + \\frac{1}{3 \\cdot 2^{6} \\cdot 5^{6}}", "Click to copy", "1000001/3000000", false},
      {nearThird, "decimal", "0.33", "Exact: 1 / 3 + 1 / (3 * 2^6 * 5^6)\nClick to copy", "1000001/3000000", false},
      {farThird, "fraction", "\\frac{1}{3}", "1 / 3 + 3.33 × 10⁻⁷\nClick to copy", "1000004/3000009", true},
      {farThird, "Fraction", "0.33", "1 / 3 + 3.33 × 10⁻⁷\nClick to copy", "1000004/3000009", false},
  };
  for (const Case& c : cases) {
    // Without state names there is no header line, so the tooltip describes the value alone.
    const auto math = exactValueMath(c.value, c.display, std::nullopt, std::nullopt, 1);
    const std::string label = c.value.description() + " " + c.display;
    EXPECT_EQ(math.value, (NativeMathValue{c.shown, std::nullopt, text(c.copy), text(c.tooltip)})) << label;
    EXPECT_EQ(math.approximate, c.approximate) << label;
    // Values with a hint are interactive, the others plain.
    EXPECT_EQ(math.latex == c.shown, c.tooltip == nullptr) << label;
  }
}

TEST(ChainExactValueFormulas, MarkupWrapsFromTheInsideOut) {
  const auto tiny = exactValueMath(ExactRational(1, 1024), "fraction", std::nullopt, std::nullopt, 1);
  // From the outside in: the marker, the copy text, the tooltip group, then the math. The hex is
  // spelled out here, so this check does not depend on hexText as the later ones do.
  EXPECT_EQ(tiny.latex, "\\htmlData{chain-matrix-exact-value=true}{"
                        "\\htmlData{chain-matrix-copy-exact=0031002f0031003000320034}{"
                        "\\htmlData{inline-tooltip-hint=0043006c00690063006b00200074006f00200063006f00700079}{"
                        "\\frac{1}{2^{10}}}}}");

  const auto hidden = exactValueMath(ExactRational(1, 1024), "decimal", std::nullopt, std::nullopt, 1);
  // When the tooltip has a body, the body and the click hint travel as separate attributes,
  // although value.tooltip joins them with a line break. A LaTeX form of the body is added as a
  // further group next to the math.
  EXPECT_EQ(hidden.latex, "\\htmlData{chain-matrix-exact-value=true}{"
                          "\\htmlData{chain-matrix-copy-exact=" + hexText("1/1024") + "}{"
                          "\\htmlData{inline-tooltip=" + hexText("Exact: 1 / 2^10") + ",inline-tooltip-encoding=hex,"
                          "inline-tooltip-hint=" + hexText("Click to copy") + "}{"
                          "\\htmlData{inline-tooltip-tex=" + hexText("\\text{Exact: } \\frac{1}{2^{10}}") + "}{"
                          "9.77 \\times 10^{-4}}}}}");

  // A zero cell: header tooltip only, no copy text and no hint.
  const auto zeroCell = exactValueMath(ExactRational::zero(), "fraction", "A", "B", 1);
  // The LaTeX tooltip has a second row with the value 0, which the plain tooltip leaves out.
  EXPECT_EQ(zeroCell.latex, "\\htmlData{chain-matrix-exact-value=true}{"
                            "\\htmlData{inline-tooltip=" + hexText("A → B") + ",inline-tooltip-encoding=hex}{"
                            "\\htmlData{inline-tooltip-tex=" +
                                hexText("\\begin{gathered}\\mathrm{A} \\to \\mathrm{B}\\\\0\\end{gathered}") + "}{0}}}");
  EXPECT_EQ(zeroCell.value, (NativeMathValue{"0", std::nullopt, std::nullopt, "A → B"}));
  EXPECT_FALSE(zeroCell.approximate);
}

TEST(ChainExactValueFormulas, CellHeadersNameTheStatesAndTheSteps) {
  struct Case {
    std::int64_t steps;
    const char* tooltip;
    const char* tooltipLatex;
  };
  // A single step adds no suffix, while 3 steps add "in 3 steps". The space in "B b" has to be
  // escaped in the LaTeX form, because math mode drops plain spaces.
  const Case cases[] = {
      {1, "A → B b\nExact: 1 / 2^10\nClick to copy",
       "\\begin{gathered}\\mathrm{A} \\to \\mathrm{B\\ b}\\\\\\text{Exact: } \\frac{1}{2^{10}}\\end{gathered}"},
      {3, "A → B b in 3 steps\nExact: 1 / 2^10\nClick to copy",
       "\\begin{gathered}\\mathrm{A} \\to \\mathrm{B\\ b}\\text{ in 3 steps}\\\\\\text{Exact: } "
       "\\frac{1}{2^{10}}\\end{gathered}"},
  };
  for (const Case& c : cases) {
    const auto cell = exactValueMath(ExactRational(1, 1024), "decimal", "A", "B b", c.steps);
    EXPECT_EQ(cell.value.tooltip, c.tooltip);
    // The closing brace in the search text makes the encoded tooltip end exactly there, so a
    // longer text with the same beginning does not match.
    EXPECT_NE(cell.latex.find("inline-tooltip-tex=" + hexText(c.tooltipLatex) + "}"), std::string::npos) << c.steps;
  }
  // Empty names are names; a plain value becomes interactive in a cell.
  const auto unnamed = exactValueMath(ExactRational(1, 2), "fraction", "", "", 2);
  // The two spaces after the arrow come from the empty second name: one precedes the name and one
  // precedes "in".
  EXPECT_EQ(unnamed.value.tooltip, " →  in 2 steps");
  EXPECT_NE(unnamed.latex, "\\frac{1}{2}");
}

TEST(ChainExactValueFormulas, HintOnlyAttributeGroupHasNoEncoding) {
  // With a hint but no tooltip body, the encoding attribute is left out, and the hint alone
  // becomes value.tooltip.
  const auto markup = ChainToolPresentation::exactValueMarkup("x", "", "", "hint", "", true, std::nullopt,
                                                              std::nullopt, 0, false);
  EXPECT_EQ(markup.latex, "\\htmlData{chain-matrix-exact-value=true}{\\htmlData{inline-tooltip-hint=00680069006e0074}{x}}");
  EXPECT_EQ(markup.value, (NativeMathValue{"x", std::nullopt, std::nullopt, "hint"}));
}

TEST(ChainExactValueFormulas, ReciprocalProductFormulas) {
  using Formula = ChainToolPresentation::ProductFormula;
  struct Case {
    ExactRational value;
    std::optional<Formula> expected;
  };
  // A formula exists only for 1/n with n above 1 and every prime factor small. For 360 = 2^3 * 3^2
  // * 5 the single factor 5 is written before the powers. 202 fails because of its factor 101, 2/9
  // and -1/4 because the numerator is not 1, and 1/1 has no factors to list.
  const Case cases[] = {
      {ExactRational(1, 360), Formula{"\\frac{1}{5 \\cdot 2^{3} \\cdot 3^{2}}", "1 / (5 * 2^3 * 3^2)"}},
      {ExactRational(1, 7), Formula{"\\frac{1}{7}", "1 / (7)"}},
      {ExactRational(1, 2 * 3 * 97), Formula{"\\frac{1}{2 \\cdot 3 \\cdot 97}", "1 / (2 * 3 * 97)"}},
      {ExactRational(1, 202), std::nullopt},  // 101 is above the small primes
      {ExactRational(2, 9), std::nullopt},
      {ExactRational(-1, 4), std::nullopt},
      {ExactRational(1, 1), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChainToolPresentation::reciprocalProductFormula(c.value), c.expected) << c.value.description();
}

TEST(ChainExactValueFormulas, HexCodeUnitsAndExactTexts) {
  // Gives the same four-digit units as hexText, but as a list with one element per UTF-16 unit, so
  // the emoji fills two elements.
  EXPECT_EQ(ChainToolPresentation::hexCodeUnits("1/3"), (std::vector<std::string>{"0031", "002f", "0033"}));
  EXPECT_EQ(ChainToolPresentation::hexCodeUnits("é→\U0001F600"),
            (std::vector<std::string>{"00e9", "2192", "d83d", "de00"}));
  EXPECT_TRUE(ChainToolPresentation::hexCodeUnits("").empty());
  // The texts come from the reduced value: 6/-4 becomes -3/2, with the sign on the numerator.
  EXPECT_EQ(ChainToolPresentation::exactTexts(ExactRational(6, -4)), (std::pair<std::string, std::string>{"-3", "2"}));
}

} // namespace
} // namespace zelvora::chain_exact_value_formulas_tests
