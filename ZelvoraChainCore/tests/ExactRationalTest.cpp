/*
 * These tests pin down exact rational arithmetic on GMP integers, the whitespace helpers and
 * fixed-digit formatting of doubles. Most are tables: a row holds an input and its expected text
 * or value, and the loop prints the input when a row fails. The helper q builds small rationals
 * from machine integers, and tenTo supplies powers too large for them. The last test ties two
 * formatters together by requiring toFixedString to agree with decimalText on a double's exact
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ExactValues/ExactRational.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "ExactValues/ToFixedString.hpp"

namespace exact_rational_test {
namespace {

using Case = ExactRational::Failure::Case;

ExactRational q(long n, long d = 1) { return ExactRational(n, d); }

// GMP computes the power because the tests go up to 10^400, which neither an integer type nor a
// double can hold.
mpz_class tenTo(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
  return r;
}

// An exception becomes a comparable value here. A call that doesn't throw yields nullopt, so a
// comparison with an expected case then fails, while exceptions of other types pass through to the
// test framework.
template <class F>
std::optional<Case> failureOf(F&& f) {
  try {
    f();
  } catch (const ExactRational::Failure& failure) {
    return failure.failureCase();
  }
  return std::nullopt;
}

TEST(ExactRational, NormalisingConstructor) {
  struct Row { long n, d; const char* text; };
  // The sign ends up on the numerator and common factors go: -4/-6 becomes 2/3, and 1/-2 becomes
  // -1/2. A denominator of 1 is left out of the text.
  for (const Row& row : {Row{2, 4, "1/2"}, Row{1, -2, "-1/2"}, Row{0, -5, "0"}, Row{-4, -6, "2/3"}, Row{5, 1, "5"},
                         Row{-7, 3, "-7/3"}}) {
    const ExactRational r(row.n, row.d);
    EXPECT_EQ(r.description(), row.text) << row.n << "/" << row.d;
    EXPECT_GE(r.denominator(), 1);
  }
  // Zero has the single form 0/1 whatever denominator it was given, so equal zeros also agree part
  // by part.
  EXPECT_EQ(q(0, -5).denominator(), 1);
  EXPECT_EQ(failureOf([] { q(3, 0); }), Case::zeroDenominator);
}

TEST(ExactRational, FromTexts) {
  // Leading zeros don't switch to octal: "010" is ten, giving 7/10 and not 7/8.
  EXPECT_EQ(ExactRational::fromTexts("007", "010"), q(7, 10));
  EXPECT_EQ(ExactRational::fromTexts("-12", "+1"), q(-12));
  EXPECT_EQ(ExactRational::fromTexts("+12", "1"), q(12));
  EXPECT_EQ(ExactRational::fromTexts("6", "-4"), q(-3, 2));
  // Unlike parseWeight below, this reader doesn't trim, so a space at either end is an error.
  for (const char* bad : {"1.5", " 12", "1e3", "", "-", "12 "})
    EXPECT_EQ(failureOf([&] { ExactRational::fromTexts(bad, "1"); }), Case::invalidInteger) << '"' << bad << '"';
  EXPECT_EQ(failureOf([] { ExactRational::fromTexts("1", "0"); }), Case::zeroDenominator);
  // The numerator is read first.
  EXPECT_EQ(failureOf([] { ExactRational::fromTexts("x", "0"); }), Case::invalidInteger);
}

TEST(ExactRational, ArithmeticOrderAndHash) {
  EXPECT_EQ(q(1, 3) + q(1, 6), q(1, 2));
  EXPECT_EQ(q(1, 3) - q(1, 2), q(-1, 6));
  EXPECT_EQ(q(2, 3) * q(3, 4), q(1, 2));
  EXPECT_EQ(-q(1, 2), q(-1, 2));
  EXPECT_EQ(q(1, 2).dividing(q(-1, 4)), q(-2));
  EXPECT_EQ(failureOf([] { q(1, 2).dividing(ExactRational::zero()); }), Case::divisionByZero);
  EXPECT_TRUE(q(-1, 2) < q(1, 3));
  EXPECT_TRUE(q(2, 4) == q(1, 2));
  EXPECT_TRUE(q(1, 2) <= q(2, 4) && q(1, 2) >= q(2, 4));
  // Equal values must hash alike, or hashed containers would lose them. 2/4 is reduced to 1/2
  // before it is hashed.
  EXPECT_EQ(std::hash<ExactRational>{}(q(2, 4)), std::hash<ExactRational>{}(q(1, 2)));
  // Numerator and denominator must play different parts in the hash: a plain xor of the two would
  // give 1/2 and 2/1 the same result.
  EXPECT_NE(std::hash<ExactRational>{}(q(1, 2)), std::hash<ExactRational>{}(q(2, 1)));
  EXPECT_EQ(ExactRational::zero().description(), "0");
  EXPECT_EQ(ExactRational::one().description(), "1");
}

TEST(ExactRational, IsProbability) {
  EXPECT_TRUE(q(0).isProbability());
  EXPECT_TRUE(q(1).isProbability());
  EXPECT_TRUE(q(1, 2).isProbability());
  EXPECT_FALSE(q(-1, 100).isProbability());
  EXPECT_FALSE(q(101, 100).isProbability());
}

TEST(TextWhitespace, EcmaSetOnly) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F,
                     0x205F, 0x3000, 0xFEFF})
    EXPECT_TRUE(isTextWhitespace(c)) << std::hex << static_cast<unsigned>(c);
  // These lie just outside the set. U+0085 and the zero-width space U+200B may look like
  // whitespace to other libraries, but must be kept here.
  for (char32_t c : {0x85, 0x180E, 0x200B, 0x08, 0x41})
    EXPECT_FALSE(isTextWhitespace(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(TextWhitespace, TrimAndCollapse) {
  // The no-break space and the line separator take several bytes in UTF-8, so trimming has to
  // remove whole code points, not single bytes.
  EXPECT_EQ(trimmingWhitespace("\u00A0a b\u2028"), "a b");
  EXPECT_EQ(trimmingWhitespace("\u200Ba\u200B"), "\u200Ba\u200B");
  EXPECT_EQ(trimmingWhitespace(" \t\n"), "");
  // A mixed run of whitespace becomes one plain space, and runs at the ends disappear altogether.
  EXPECT_EQ(collapsingWhitespace("  one\t\n\ntwo  "), "one two");
  EXPECT_EQ(collapsingWhitespace("a\u00A0b\u3000\u3000c"), "a b c");
  EXPECT_EQ(collapsingWhitespace("é  ü"), "é ü");
}

TEST(ExactRational, ParseWeight) {
  // Fractions are normalised to lowest terms, while decimals keep their trimmed spelling, as with
  // "0.50". Text that can't be read leaves the rational at zero, but a readable value outside 0 to
  // 1, such as 3/2, is kept with ok false, so a caller can tell the two apart.
  struct Row { std::optional<const char*> text; bool ok; ExactRational rational; const char* normalized; };
  const Row rows[] = {
      {std::nullopt, true, q(0), "0"},
      {"", false, q(0), ""},
      {"   ", false, q(0), ""},
      {"1/2", true, q(1, 2), "1/2"},
      {"2/4", true, q(1, 2), "1/2"},
      {"+3/+6", true, q(1, 2), "1/2"},
      {" 1/3\u00A0", true, q(1, 3), "1/3"},
      {"1/0", false, q(0), "1/0"},
      {".5", true, q(1, 2), ".5"},
      {"+.5", true, q(1, 2), "+.5"},
      {"0.50", true, q(1, 2), "0.50"},
      {"1", true, q(1), "1"},
      {"5.", false, q(0), "5."},
      {"1 / 2", false, q(0), "1 / 2"},
      {"1/-2", false, q(0), "1/-2"},
      {"3/2", false, q(3, 2), "3/2"},
      {"1.5", false, q(3, 2), "1.5"},
      {"-1/2", false, q(-1, 2), "-1/2"},
      {"-0", true, q(0), "-0"},
      {"-.5", false, q(-1, 2), "-.5"},
      {"1e-1", false, q(0), "1e-1"},
      {"١/٢", false, q(0), "١/٢"},  // ASCII digits only
  };
  for (const Row& row : rows) {
    // Absent text is passed as nullopt because it counts as a valid weight of zero, whereas blank
    // text is refused.
    const auto parsed = ExactRational::parseWeight(row.text ? std::optional<std::string_view>(*row.text) : std::nullopt);
    const std::string label = row.text ? *row.text : "(absent)";
    EXPECT_EQ(parsed.ok, row.ok) << label;
    EXPECT_EQ(parsed.rational, row.rational) << label;
    EXPECT_EQ(parsed.normalized, row.normalized) << label;
  }
}

TEST(ExactRational, DoubleValueIsCorrectlyRounded) {
  // IEEE division rounds correctly too, so exact equality is the right check here.
  EXPECT_EQ(q(1, 3).doubleValue(), 1.0 / 3.0);
  EXPECT_EQ(q(-7, 2).doubleValue(), -3.5);
  EXPECT_EQ(q(0).doubleValue(), 0.0);
  // 2^53 + 1 lies halfway between two doubles and ties to even give 2^53; 2^54 + 3 rounds up to
  // 2^54 + 4, where a truncating conversion gives 2^54.
  const mpz_class twoTo53 = mpz_class(1) << 53;
  EXPECT_EQ(ExactRational::integer(twoTo53 + 1).doubleValue(), 9007199254740992.0);
  EXPECT_EQ(ExactRational::integer((mpz_class(1) << 54) + 3).doubleValue(), 18014398509481988.0);
  // 0.1 as the ratio of large integers rounds to the double nearest 0.1.
  EXPECT_EQ(ExactRational(tenTo(30), tenTo(31)).doubleValue(), 0.1);
  // Both parts exceed the largest double, about 1.8e308. Converting them first would divide
  // infinity by infinity and give NaN, so the quotient must be formed from the integers.
  EXPECT_NEAR(ExactRational(tenTo(400) + 7, tenTo(399)).doubleValue(), 10.0, 1e-12);
  EXPECT_EQ(ExactRational(mpz_class(1), tenTo(400)).doubleValue(), 0.0);
  EXPECT_EQ(ExactRational::integer(tenTo(400)).doubleValue(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ExactRational::integer(-tenTo(400)).doubleValue(), -std::numeric_limits<double>::infinity());
}

TEST(ExactRational, DecimalText) {
  // Ties round away from zero: 1/8 to two digits is 12.5 hundredths and gives 0.13. A negative
  // value keeps its minus even when the digits shown are all zero, as in -0.00.
  struct Row { ExactRational value; int digits; const char* text; };
  const Row rows[] = {
      {q(1, 2), 0, "1"},           {q(-1, 2), 0, "-1"},         {q(5), 2, "5.00"},
      {q(1, 200), 2, "0.01"},      {q(-1, 1000), 2, "-0.00"},   {q(123456789, 1000), 2, "123456.79"},
      {q(1, 3), 3, "0.333"},       {q(2, 3), 3, "0.667"},       {q(-5, 2), 2, "-2.50"},
      {q(1, 8), 2, "0.13"},        {q(0), 3, "0.000"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.value.decimalText(row.digits), row.text) << row.value.description();
}

TEST(ToFixedString, EcmaToFixed) {
  const double inf = std::numeric_limits<double>::infinity();
  // The stored binary value decides, not the literal: 1.005 is held slightly below itself and
  // gives 1.00, while 0.125 is exact and rounds up. From 1e21 on, the digit count is ignored and
  // exponent text appears. NaN and the infinities give 0.00 for any digit count.
  struct Row { double x; int digits; std::string text; };
  const Row rows[] = {
      {0.5, 0, "1"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {-0.0, 2, "0.00"},
      {-0.001, 2, "-0.00"},
      {0.125, 2, "0.13"},
      {1.005, 2, "1.00"},
      {1e20, 2, "100000000000000000000.00"},
      {1e21, 2, "1e+21"},
      {1e21, 0, "1e+21"},
      {-1.5e22, 3, "-1.5e+22"},
      {std::nan(""), 6, "0.00"},
      {inf, 0, "0.00"},
      {-inf, 9, "0.00"},
      {5e-324, 100, "0." + std::string(100, '0')},
      {0.1, 20, "0.10000000000000000555"},
      {123.456, 3, "123.456"},
  };
  for (const Row& row : rows) EXPECT_EQ(toFixedString(row.x, row.digits), row.text) << row.x << " " << row.digits;
}

// The text of a double's exact value, rounded half away from zero, as the exact rationals write it:
// for probabilities, tiny values, whole numbers and large ones, with few digits and many.
TEST(ToFixedString, IsTheExactValuesDecimalText) {
  // The fixed seed makes a failing value come back on the next run.
  std::mt19937_64 random(20261220);
  std::vector<double> values{0.0, 0.5, 0.0625, 1.0 / 3, 0.9995, 0.0005, 0.00049999999999999999, std::ldexp(1.0, -74),
                             std::ldexp(1.0, -60), std::ldexp(3.0, -62), 4503599627370495.5, 9007199254740993.0, 1e20};
  for (int i = 0; i < 2000; ++i) {
    // Dropping 11 of 64 bits leaves 53, which a double holds without rounding.
    const double mantissa = static_cast<double>(random() >> 11);
    // The exponent runs from -130 to 19, so values stay below 2^72, about 4.7e21.
    values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 150) - 130));
  }
  for (const double value : values) {
    for (const double x : {value, -value}) {
      // Some generated values reach 1e21, where toFixedString changes to exponent text and the
      // comparison no longer applies.
      if (!(std::fabs(x) < 1e21)) continue;
      for (const int digits : {0, 1, 2, 3, 6, 12, 18, 19, 25}) {
        // Building an mpq_class from a double is exact, so the expected digits carry no earlier
        // rounding.
        const std::string exact = ExactRational::fromCanonical(mpq_class(x)).decimalText(digits);
        // For zero the comparison serves as the start offset: 1 would skip a leading minus, 0
        // keeps the whole text. Negative zero is written without a sign.
        ASSERT_EQ(toFixedString(x, digits), x == 0 ? exact.substr(exact[0] == '-') : exact) << x << " " << digits;
      }
    }
  }
}

}  // namespace
}  // namespace exact_rational_test
