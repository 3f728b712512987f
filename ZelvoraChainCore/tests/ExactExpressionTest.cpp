/*
 * Tests the reader that turns typed LaTeX or plain arithmetic into an exact fraction. Input is
 * trimmed and measured, split into tokens, then parsed and evaluated, and the first step that
 * objects decides the error. Most cases are rows in a table fed through run, which turns a failure
 * into plain data so that code and message can both be compared. The last test covers
 * parseProbability, which answers with an empty result where evaluate would throw.
 */
#include <gtest/gtest.h>

#include "ExactValues/ExactExpression.hpp"

namespace exact_expression_test {
namespace {

ExactRational q(long n, long d = 1) { return ExactRational(n, d); }

// Either value is set and both strings are empty, or value is empty and the strings describe the
// failure.
struct Outcome {
  std::optional<ExactRational> value;
  std::string code;
  std::string message;
};

// Catches the expression's own failure type and no other. An error from the rational arithmetic
// that was not translated would escape and fail the test, which is intended to be seen.
Outcome run(std::string_view text, const ExactExpression::Parameters& parameters = {}) {
  try {
    return {ExactExpression::evaluate(text, parameters), "", ""};
  } catch (const ExactExpression::Failure& failure) {
    return {std::nullopt, failure.code(), failure.message()};
  }
}

TEST(ExactExpression, Values) {
  struct Row { const char* text; ExactRational value; };
  // The rows fix precedence and grouping. A power binds tighter than a leading minus, so -2^2 is
  // -4 and needs brackets to be 4. Subtraction and division group from the left: 7 - 2 - 1 is 4,
  // not 6. Round and curly brackets are interchangeable, even within a pair. An exponent may be an
  // expression if its value is whole, as 4/2 is.
  const Row rows[] = {
      {"1/3 + 1/6", q(1, 2)},
      {"2^-2", q(1, 4)},
      {"-2^2", q(-4)},
      {"(-2)^2", q(4)},
      {"2*-3", q(-6)},
      {"2--3", q(5)},
      {"--2", q(2)},
      {"7 - 2 - 1", q(4)},
      {"8/4/2", q(1)},
      {"\\frac{1}{3} \\cdot 6", q(2)},
      {"\\left( 1 + 1 \\right)^{3}", q(8)},
      {"\\frac(1)(2)", q(1, 2)},
      {"(1}", q(1)},
      {"2 \\times 3", q(6)},
      {"5.", q(5)},
      {".25", q(1, 4)},
      {"007", q(7)},
      {"1\\,+\\!1\\ +1", q(3)},
      {"0^5", q(0)},
      {"2^(4/2)", q(4)},
      {"\u00A0 1/2 \u3000", q(1, 2)},
  };
  for (const Row& row : rows) {
    const Outcome outcome = run(row.text);
    // An assertion and not an expectation, because the next line reads the value and must not run
    // when it is empty.
    ASSERT_TRUE(outcome.value) << row.text << ": " << outcome.message;
    EXPECT_EQ(*outcome.value, row.value) << row.text;
  }
  // 1.2.3 reads as the literals 1.2 and .3 side by side: no implicit product.
  EXPECT_EQ(run("1.2.3").message, "Invalid exact rational expression.");
  EXPECT_TRUE(run("2^10000").value);
  // 10000 is the largest exponent accepted. This result has about 15,850 bits and passes, while
  // 100^10000 with about 66,439 bits is refused below, so the size limit lies between the two.
  EXPECT_TRUE(run("3^10000").value);
}

TEST(ExactExpression, Failures) {
  // The code is the stable name of a kind of failure, and several messages can share it. Both are
  // compared, so rewording a message needs a change here as well.
  struct Row { std::string text; const char* code; std::string message; };
  // Some rows show which rule wins. 1^10001 is refused for its exponent although the result would
  // be 1. Any power inside the base counts as nested, even as part of a sum, as in (2^2 + 1)^2. A
  // command takes in all letters that follow, so \fracab is an unknown command and not \frac with
  // two arguments.
  const Row rows[] = {
      {"", "rational_latex_required", "Exact rational LaTeX is required."},
      {" \t ", "rational_latex_required", "Exact rational LaTeX is required."},
      {std::string(513, '1'), "rational_latex_limit", "Exact rational LaTeX must be at most 512 characters."},
      {".", "invalid_rational_latex", "Invalid decimal literal."},
      {"\\;", "invalid_rational_latex", "Invalid LaTeX command."},
      {"1+\\", "invalid_rational_latex", "Invalid LaTeX command."},
      {"\\sqrt{2}", "unsupported_rational_latex", "Unsupported LaTeX command: \\sqrt."},
      {"\\fracab", "unsupported_rational_latex", "Unsupported LaTeX command: \\fracab."},
      {"50%", "unsupported_rational_latex", "Unsupported character: %."},
      {"1·2", "unsupported_rational_latex", "Unsupported character: ·."},
      {"1 +", "invalid_rational_latex", "Expected an exact rational value."},
      {")", "invalid_rational_latex", "Expected an exact rational value."},
      {"\\frac12", "invalid_rational_latex", "LaTeX fractions require a numerator group."},
      {"\\frac{1}2", "invalid_rational_latex", "LaTeX fractions require a denominator group."},
      {"2x", "invalid_rational_latex", "Invalid exact rational expression."},
      {"2(3)", "invalid_rational_latex", "Invalid exact rational expression."},
      {"(1)(2)", "invalid_rational_latex", "Invalid exact rational expression."},
      {"(1 + 2", "invalid_rational_latex", "Invalid exact rational expression."},
      {"1 2", "invalid_rational_latex", "Invalid exact rational expression."},
      {"q", "unknown_rational_parameter", "Unknown exact rational parameter: q."},
      {"1/0", "division_by_zero", "Division by zero is not allowed."},
      {"\\frac{1}{0}", "division_by_zero", "Division by zero is not allowed."},
      {"1/(1 - 1)", "division_by_zero", "Division by zero is not allowed."},
      {"0^0", "zero_power_zero", "Zero to the zero power is not allowed."},
      {"0^-1", "zero_negative_power", "Zero cannot be raised to a negative power."},
      {"2^0.5", "noninteger_rational_exponent", "Exact rational powers require an integer exponent."},
      {"2^3^2", "nested_rational_power", "Nested powers are not supported."},
      {"(2^2)^3", "nested_rational_power", "Nested powers are not supported."},
      {"(2^2 + 1)^2", "nested_rational_power", "Nested powers are not supported."},
      {"2^10001", "rational_exponent_limit", "Exact rational exponent is too large."},
      {"1^10001", "rational_exponent_limit", "Exact rational exponent is too large."},
      {"255^10000", "rational_result_limit", "Exact rational result is too large."},
      {"100^10000", "rational_result_limit", "Exact rational result is too large."},
      // Tokens fail before parsing: the unsupported character wins over the missing operand.
      {"1 + + %", "unsupported_rational_latex", "Unsupported character: %."},
  };
  for (const Row& row : rows) {
    const Outcome outcome = run(row.text);
    EXPECT_FALSE(outcome.value) << row.text;
    EXPECT_EQ(outcome.code, row.code) << row.text;
    EXPECT_EQ(outcome.message, row.message) << row.text;
  }
  // 512 code units after trimming pass; surrounding whitespace does not count.
  EXPECT_TRUE(run("  " + std::string(512, '1') + "  ").value);
  // A scalar outside the BMP counts two code units.
  EXPECT_EQ(run(std::string(511, '1') + "\U0001D7D9").code, "rational_latex_limit");
}

TEST(ExactExpression, Parameters) {
  const ExactExpression::Parameters parameters{{"p", q(1, 3)}};
  EXPECT_EQ(run("2*p", parameters).value, q(2, 3));
  // A known parameter does not change the rule against implicit products, so this fails for its
  // form and not for its name.
  EXPECT_EQ(run("2p", parameters).message, "Invalid exact rational expression.");
  EXPECT_EQ(run("q", parameters).message, "Unknown exact rational parameter: q.");
  // Names are case-sensitive: defining p leaves P unknown.
  EXPECT_EQ(run("P", parameters).code, "unknown_rational_parameter");
  EXPECT_EQ(run("1-p", parameters).value, q(2, 3));
}

TEST(ExactExpression, ParseProbability) {
  using Parsed = ExactExpression::ParsedExpression;
  // The second part is the input after trimming, with inner whitespace turned into single spaces.
  // The third is a display form: a plain decimal stays as typed, so 0.50 keeps its zero, while
  // fractions and sums become the reduced result, as 2/4 becomes 1/2.
  EXPECT_EQ(ExactExpression::parseProbability("0.50"), (Parsed{q(1, 2), "0.50", "0.50"}));
  EXPECT_EQ(ExactExpression::parseProbability("2/4"), (Parsed{q(1, 2), "2/4", "1/2"}));
  EXPECT_EQ(ExactExpression::parseProbability(" 1 /\t4 "), (Parsed{q(1, 4), "1 / 4", "1/4"}));
  EXPECT_EQ(ExactExpression::parseProbability("1/2 + 1/4"), (Parsed{q(3, 4), "1/2 + 1/4", "3/4"}));
  EXPECT_EQ(ExactExpression::parseProbability("(1/2)^2"), (Parsed{q(1, 4), "(1/2)^2", "1/4"}));
  // A value outside 0 to 1 is refused in the same way as text that cannot be evaluated. The caller
  // sees an empty result in both cases and cannot tell 3/2 from 1/0.
  for (const char* none : {"3/2", "-1/2", "1/0", "   ", "", "x", "1 - 2"})
    EXPECT_FALSE(ExactExpression::parseProbability(none)) << none;
}

}  // namespace
}  // namespace exact_expression_test
