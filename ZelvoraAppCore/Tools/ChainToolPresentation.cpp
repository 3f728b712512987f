/*
 * Turns an exact rational into LaTeX for display, together with its tooltip and the exact text to
 * copy. exactValueMath() chooses the form: zero, a value hidden by rounding, a value near a
 * simpler anchor, or a plain one. It passes the pieces to exactValueMarkup(), which produces both
 * the annotated LaTeX and the structured NativeMathValue. Texts placed in attributes go through
 * hexText() first. The functions share no mutable state.
 */
#include "Tools/ChainToolPresentation.hpp"

#include <algorithm>
#include <cstdio>

#include "Dynamics/ChainDynamicsValues.hpp"
#include "ExactValues/ChainMathFormatting.hpp"
#include "Text/Utf8.hpp"

namespace zelvora::ChainToolPresentation {

namespace {

constexpr std::string_view copyHint = "Click to copy";

std::string scientificLatex(const ChainMathFormatting::Scientific& s) {
  return s.coefficient + " \\times 10^{" + std::to_string(s.exponent) + "}";
}

std::string scientificText(const ChainMathFormatting::Scientific& s) {
  return s.coefficient + " \u00D7 10" + ChainMathFormatting::superscript(s.exponent);
}

std::string reciprocalPowerLatex(const ChainMathFormatting::PrimePower& power) {
  return "\\frac{1}{" + std::to_string(power.base) + "^{" + std::to_string(power.exponent) + "}}";
}

} // namespace

// The cases are tried in order and the first that fits returns. The approximate flag is set only
// in fraction display, when the LaTeX shown is not the exact value; rounded decimals do not set
// it.
ExactValueMath exactValueMath(const ExactRational& value, std::string_view display,
                              std::optional<std::string_view> sourceName, std::optional<std::string_view> targetName,
                              std::int64_t steps) {
  const bool fraction = display == "fraction";
  // A value counts as a matrix cell only with both names. Zero and plain values are interactive
  // just for cells, where the tooltip has a header to show.
  const bool cell = sourceName && targetName;
  const std::string exact = value.description();
  const auto markup = [&](std::string_view latex, std::string_view tooltipText, std::string_view tooltipLatex,
                          std::string_view hint, std::string_view exactCopy, bool interactive, bool approximate) {
    return exactValueMarkup(latex, tooltipText, tooltipLatex, hint, exactCopy, interactive, sourceName, targetName,
                            steps, approximate);
  };
  // Handled first, so that zero shows as "0" in both displays, not as "0.00".
  if (value.isZero()) return markup("0", "", "", "", "", cell, false);

  if (ChainMathFormatting::isHiddenByRounding(value, 2)) {
    const auto scientific = ChainMathFormatting::scientific(value, 3);
    const std::string shown = scientificLatex(scientific);
    const auto power = ChainMathFormatting::reciprocalPrimePower(value);
    // Without a prime power there is no short exact form, so both displays show the scientific one
    // and the exact text remains available by copying.
    if (!power)
      return markup(shown, "Approximately " + scientificText(scientific), "\\approx " + shown, copyHint, exact, true,
                    fraction);
    // If the power found is 2^10, fraction display shows the exact fraction with no extra tooltip
    // text, while decimal display shows the scientific form and the tooltip "Exact: 1 / 2^10".
    if (fraction) return markup(reciprocalPowerLatex(*power), "", "", copyHint, exact, true, false);
    return markup(shown, "Exact: 1 / " + std::to_string(power->base) + "^" + std::to_string(power->exponent),
                  "\\text{Exact: } " + reciprocalPowerLatex(*power), copyHint, exact, true, false);
  }

  const std::string twoDecimals = value.decimalText(2);
  const auto near = ChainMathFormatting::nearby(value, false, 6, false, true);
  // No anchor nearby: the fraction or the two decimals stand alone, with no hint and nothing to
  // copy.
  if (!near)
    return markup(fraction ? ChainDynamicsValues::fractionLatex(value) : twoDecimals, "", "", "", "", cell, false);

  const std::string sign = near->direction < 0 ? "-" : "+";
  const std::string anchorLatex = ChainDynamicsValues::fractionLatex(near->anchor);
  const std::string anchorText = ChainMathFormatting::fractionText(near->anchor);
  // A correction that is a reciprocal product can be written in full, so anchor and correction
  // together are exact and fraction display is not marked approximate.
  if (const auto product = reciprocalProductFormula(near->correction)) {
    const std::string nearLatex = anchorLatex + " " + sign + " " + product->latex;
    const std::string nearText = anchorText + " " + sign + " " + product->text;
    if (fraction) return markup(nearLatex, "", "", copyHint, exact, true, false);
    return markup(twoDecimals, "Exact: " + nearText, "\\text{Exact: } " + nearLatex, copyHint, exact, true, false);
  }
  // Here the correction itself is rounded. Fraction display shows the bare anchor and is therefore
  // marked approximate; the tooltip carries the correction.
  const auto correction = ChainMathFormatting::scientific(near->correction, 3);
  return markup(fraction ? anchorLatex : twoDecimals, anchorText + " " + sign + " " + scientificText(correction),
                anchorLatex + " " + sign + " " + scientificLatex(correction), copyHint, exact, true, fraction);
}

// The native value receives the bare LaTeX, the tooltip and the copy text whatever interactive
// says; that flag governs only the \htmlData wrappers. Empty strings mean that the part is absent.
ExactValueMath exactValueMarkup(std::string_view latex, std::string_view tooltipText, std::string_view tooltipLatex,
                                std::string_view hint, std::string_view exactCopy, bool interactive,
                                std::optional<std::string_view> sourceName,
                                std::optional<std::string_view> targetName, std::int64_t steps, bool approximate) {
  std::string text(tooltipText);
  std::string texLatex(tooltipLatex);
  if (sourceName && targetName) {
    // Steps below 2 are not mentioned: names A and B with 3 steps give "A → B in 3 steps", with 1
    // step just "A → B".
    const std::string stepsText = steps >= 2 ? " in " + std::to_string(steps) + " steps" : "";
    std::string header = std::string(*sourceName) + " \u2192 " + std::string(*targetName) + stepsText;
    text = text.empty() ? header : header + "\n" + text;
    std::string headerLatex = ChainMathFormatting::escapeLaTeXText(*sourceName) + " \\to " +
                              ChainMathFormatting::escapeLaTeXText(*targetName);
    if (!stepsText.empty()) headerLatex += "\\text{" + stepsText + "}";
    // The second row falls back to the displayed LaTeX when there is no tooltip LaTeX, whereas the
    // plain text then consists of the header alone.
    texLatex = "\\begin{gathered}" + headerLatex + "\\\\" + (texLatex.empty() ? std::string(latex) : texLatex) +
               "\\end{gathered}";
  }

  std::optional<std::string> tooltip;
  if (!text.empty()) tooltip = text;
  // The hint takes a line of its own below the text, or forms the whole tooltip when there is no
  // text.
  if (!hint.empty()) tooltip = tooltip ? *tooltip + "\n" + std::string(hint) : std::string(hint);
  std::optional<std::string> copy;
  if (!exactCopy.empty()) copy = std::string(exactCopy);
  NativeMathValue value{std::string(latex), std::nullopt, copy, tooltip};

  std::string marked(latex);
  if (interactive) {
    // Each wrapper encloses the result so far, so the exact-value marker added last is the
    // outermost. Hex digits contain no comma, equals sign or brace that could break the attribute
    // list.
    if (!texLatex.empty()) marked = "\\htmlData{inline-tooltip-tex=" + hexText(texLatex) + "}{" + marked + "}";
    std::vector<std::string> attributes;
    if (!text.empty()) {
      attributes.push_back("inline-tooltip=" + hexText(text));
      attributes.emplace_back("inline-tooltip-encoding=hex");
    }
    if (!hint.empty()) attributes.push_back("inline-tooltip-hint=" + hexText(hint));
    if (!attributes.empty()) {
      std::string joined;
      for (const std::string& attribute : attributes) joined += (joined.empty() ? "" : ",") + attribute;
      marked = "\\htmlData{" + joined + "}{" + marked + "}";
    }
    if (!exactCopy.empty()) marked = "\\htmlData{chain-matrix-copy-exact=" + hexText(exactCopy) + "}{" + marked + "}";
    marked = "\\htmlData{chain-matrix-exact-value=true}{" + marked + "}";
  }
  return {std::move(marked), approximate, std::move(value)};
}

// Accepts only a numerator of 1 with a factored denominator. For factors 2^3, 3 and 5 in that
// order, the text becomes "1 / (3 * 5 * 2^3)".
std::optional<ProductFormula> reciprocalProductFormula(const ExactRational& value) {
  if (value.numerator() != 1) return std::nullopt;
  auto factors = ChainMathFormatting::denominatorPrimePower(value);
  if (!factors) return std::nullopt;
  // Moves the factors without an exponent to the front; the stable form keeps the given order
  // within both groups.
  std::stable_partition(factors->begin(), factors->end(), [](const auto& factor) { return factor.exponent == 1; });
  ProductFormula formula{"\\frac{1}{", "1 / ("};
  for (std::size_t index = 0; index < factors->size(); ++index) {
    const auto& [base, exponent] = (*factors)[index];
    if (index > 0) {
      formula.latex += " \\cdot ";
      formula.text += " * ";
    }
    formula.latex += std::to_string(base);
    formula.text += std::to_string(base);
    if (exponent != 1) {
      formula.latex += "^{" + std::to_string(exponent) + "}";
      formula.text += "^" + std::to_string(exponent);
    }
  }
  formula.latex += "}";
  formula.text += ")";
  return formula;
}

std::vector<std::string> hexCodeUnits(std::string_view text) {
  std::vector<std::string> units;
  for (const char16_t unit : Utf8::toUTF16(text)) {
    // Four hex digits and the terminating null; a UTF-16 unit is at most ffff, so it fits.
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(unit));
    units.emplace_back(digits);
  }
  return units;
}

// Gives the same digits as hexCodeUnits(), joined without separators: "A" becomes "0041" and an
// arrow U+2192 becomes "2192". A character above U+FFFF takes two units and so eight digits.
std::string hexText(std::string_view text) {
  // Written straight into one text: a 196-state matrix writes three of these for each of its
  // 38,416 cells.
  static constexpr char digits[] = "0123456789abcdef";
  const std::u16string units = Utf8::toUTF16(text);
  std::string joined(units.size() * 4, '0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const unsigned unit = units[i];
    // Writes the highest four bits first: for 0x2192 the shifts 12, 8, 4 and 0 yield 2, 1, 9 and
    // 2.
    for (int d = 0; d < 4; ++d) joined[i * 4 + std::size_t(d)] = digits[(unit >> (12 - 4 * d)) & 0xf];
  }
  return joined;
}

// Numerator first, both in base 10 and at full length, the form in which ChainStartingMass keeps
// its exact value.
std::pair<std::string, std::string> exactTexts(const ExactRational& value) {
  return {value.numerator().get_str(10), value.denominator().get_str(10)};
}

} // namespace zelvora::ChainToolPresentation
