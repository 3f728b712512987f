/*
 * Checks the helpers that turn exact rational numbers into readable mathematics. They cover
 * rounding to scientific notation, prime-power denominators, simple fractions close to a value,
 * superscripts and LaTeX text, the ordering of state names, and formulas with named parameters.
 * Inputs are exact fractions, so ties and limits in the tables are real ones and not
 * floating-point accidents.
 */
#include <gtest/gtest.h>

#include "ExactValues/ChainMathFormatting.hpp"
#include "ExactValues/ExactExpression.hpp"

namespace chain_math_formatting_test {
namespace {

namespace F = ChainMathFormatting;
ExactRational q(long n, long d = 1) { return ExactRational(n, d); }

TEST(ChainMathFormatting, Scientific) {
  struct Row { ExactRational value; int digits; F::Scientific expected; };
  // Ties round away from zero: 3/20 is exactly 0.15 and becomes 2e-1. Rounding can carry into a
  // new digit and raise the exponent, as when 9.996 to three digits turns into 1.00e1. Zero is
  // written as a bare 0 whatever the digit count.
  const Row rows[] = {
      {q(0), 3, {"0", 0}},           {q(12345), 3, {"1.23", 4}},   {q(-1, 3), 3, {"-3.33", -1}},
      {q(7), 1, {"7", 0}},           {q(999, 1000), 2, {"1.0", 0}}, {q(1, 8), 1, {"1", -1}},
      {q(3, 20), 1, {"2", -1}},      {q(9996, 1000), 3, {"1.00", 1}}, {q(1, 1000), 3, {"1.00", -3}},
      {q(-5, 100), 2, {"-5.0", -2}}, {q(1), 3, {"1.00", 0}},       {q(10), 3, {"1.00", 1}},
  };
  for (const Row& row : rows) EXPECT_EQ(F::scientific(row.value, row.digits), row.expected) << row.value.description();
}

TEST(ChainMathFormatting, PrimePowersAndRounding) {
  EXPECT_EQ(F::denominatorPrimePower(q(1, 12)), (std::vector<F::PrimePower>{{2, 2}, {3, 1}}));
  // 202 is 2 * 101, and the factor 101 is refused, as it is again for 1/101 below.
  EXPECT_FALSE(F::denominatorPrimePower(q(1, 202)));
  EXPECT_FALSE(F::denominatorPrimePower(q(3)));
  EXPECT_EQ(F::primePowerDenominator(q(3, 8)), (F::PrimePower{2, 3}));
  // 1/2 is refused because its exponent is just 1, and 5/6 because its denominator has two
  // different primes.
  EXPECT_FALSE(F::primePowerDenominator(q(1, 2)));
  EXPECT_FALSE(F::primePowerDenominator(q(5, 6)));
  EXPECT_EQ(F::reciprocalPrimePower(q(1, 9)), (F::PrimePower{3, 2}));
  EXPECT_EQ(F::reciprocalPrimePower(q(1, 4)), (F::PrimePower{2, 2}));
  for (const ExactRational& none : {q(2, 9), q(-1, 9), q(1, 2), q(1, 101)}) EXPECT_FALSE(F::reciprocalPrimePower(none));
  // 1/201 is about 0.00498 and shows as 0.00 with two decimals, while 1/200 is exactly 0.005 and
  // rounds up to 0.01. Zero itself hides nothing.
  EXPECT_TRUE(F::isHiddenByRounding(q(1, 201), 2));
  EXPECT_FALSE(F::isHiddenByRounding(q(1, 200), 2));
  EXPECT_FALSE(F::isHiddenByRounding(q(0), 2));
  EXPECT_TRUE(F::isHiddenByRounding(q(-1, 201), 2));
}

TEST(ChainMathFormatting, Nearby) {
  EXPECT_FALSE(F::nearby(q(3), false, 6, false, true));
  EXPECT_FALSE(F::nearby(q(0), false, 6, false, true));
  EXPECT_FALSE(F::nearby(q(1, 3), false, 6, false, true));
  // This is 1/3 + 1/3000000. The correction's denominator mixes the primes 2, 3 and 5, so it has
  // no single prime power to report.
  const auto near = F::nearby(q(1000001, 3000000), false, 6, false, true);
  ASSERT_TRUE(near);
  EXPECT_EQ(near->anchor, q(1, 3));
  EXPECT_EQ(near->correction, q(1, 3000000));
  EXPECT_FALSE(near->correctionPower);
  EXPECT_EQ(near->direction, 1);
  // Below the anchor, with a prime-power correction: 1/2 - 1/2^22.
  const auto below = F::nearby(q(1, 2) - q(1, 1 << 22), false, 6, false, true);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->anchor, q(1, 2));
  EXPECT_EQ(below->direction, -1);
  EXPECT_EQ(below->correctionPower, (F::PrimePower{2, 22}));
  // Without first match, a candidate must be shorter than the value's own text.
  EXPECT_FALSE(F::nearby(q(2, 7), false, 6, true, false));
  // The exact text would be 2097151 / 4194304, so 1/2 with a small correction is the shorter way
  // to write it.
  const auto shorter = F::nearby(q(1, 2) - q(1, 1 << 22), false, 6, false, false);
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->anchor, q(1, 2));
}

TEST(ChainMathFormatting, Texts) {
  EXPECT_EQ(F::fractionText(q(5)), "5");
  EXPECT_EQ(F::fractionText(q(-3, 4)), "-3 / 4");
  // The superscripts 1 and 2 have code points outside the block that holds 0 and 4 to 9, so digits
  // cannot be produced by adding to one base code.
  EXPECT_EQ(F::superscript(-12), "\u207B\u00B9\u00B2");
  EXPECT_EQ(F::superscript(4567890), "\u2074\u2075\u2076\u2077\u2078\u2079\u2070");
  EXPECT_EQ(F::escapeLaTeXText("a b#$%&_{}"), "\\mathrm{a\\ b\\#\\$\\%\\&\\_\\{\\}}");
  EXPECT_EQ(F::escapeLaTeXText("x\\y^~é"), "\\mathrm{x\\backslash\\ y\\hat{}\\tilde{}é}");
}

TEST(ChainMathFormatting, CompareStateNames) {
  // Digit runs compare as numbers, so 2 comes before 10, and letters compare without regard to
  // case at first. Case and accents then break ties, so that different names do not compare as
  // equal and sorting stays consistent in both directions.
  EXPECT_LT(F::compareStateNames("a2", "a10"), 0);
  EXPECT_GT(F::compareStateNames("B", "a"), 0);
  EXPECT_LT(F::compareStateNames("a", "B"), 0);
  EXPECT_NE(F::compareStateNames("A", "a"), 0);
  EXPECT_EQ(F::compareStateNames("A", "a"), -F::compareStateNames("a", "A"));
  EXPECT_NE(F::compareStateNames("e", "é"), 0);
  EXPECT_EQ(F::compareStateNames("s1", "s1"), 0);
}

TEST(ChainMathFormatting, EvaluateExpression) {
  EXPECT_EQ(F::evaluateExpression("p + q", {{"p", "1/4"}, {"q", "0.5"}}), q(3, 4));
  // 3/2 is an exact fraction but lies above 1, and it is refused as a parameter before the formula
  // is worked out.
  try {
    F::evaluateExpression("2*p", {{"p", "3/2"}});
    FAIL();
  } catch (const ExactExpression::Failure& failure) {
    EXPECT_EQ(failure.code(), "invalid_rational_parameter");
    EXPECT_EQ(failure.message(), "Parameter p does not have an exact rational value.");
  }
  try {
    // The value of p would be refused here as well, but the formula does not use it, so the error
    // names the unknown r.
    F::evaluateExpression("r", {{"p", "3/2"}});
    FAIL();
  } catch (const ExactExpression::Failure& failure) {
    EXPECT_EQ(failure.code(), "unknown_rational_parameter");
    EXPECT_EQ(failure.message(), "Unknown exact rational parameter: r.");
  }
}

}  // namespace
}  // namespace chain_math_formatting_test
