/*
 * Pins down the behaviour of exact fractions built on GMP, from construction through arithmetic to
 * text and double output. Operands come from q, which reduces parsed text, or from make and
 * make_exn, which take separate numerator and denominator. Doubles are compared for exact
 * equality, because the rounding itself is what the conversion tests check.
 */
#include "foundation/exact_rational.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/invalid_argument.hpp"

namespace exact_rational_test {
namespace {

using Exact_rational::t;

// mpq_class keeps parsed text as written, so "2/4" stays 2/4 until canonicalize runs. GMP's
// arithmetic and equality expect reduced operands with a positive denominator, so the reduction
// must come before wrapping.
t q(const char* text) {
  mpq_class v(text);
  v.canonicalize();
  return t::of_canonical(v);
}

TEST(ExactRational, MakeNormalises) {
  struct Case { long n, d; const char* expected; };
  // 6/-4 loses the common factor 2 and moves its sign to the numerator, giving -3/2. 12/3 prints
  // as "4", with no "/1".
  for (auto c : {Case{6, -4, "-3/2"}, Case{0, 5, "0"}, Case{-4, -6, "2/3"}, Case{12, 3, "4"}}) {
    auto r = Exact_rational::make(c.n, c.d);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Exact_rational::to_weight_text(r.value()), c.expected) << c.n << "/" << c.d;
    EXPECT_GT(sgn(r.value().den()), 0);
  }
  EXPECT_EQ(Exact_rational::make(0, 5).value().den(), 1);
  EXPECT_FALSE(Exact_rational::make(1, 0).ok());
  // make reports a zero denominator through its result, make_exn by throwing. FAIL() catches the
  // case where nothing is thrown.
  try {
    Exact_rational::make_exn(1, 0);
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Exact_rational.make_exn: zero denominator");
  }
}

TEST(ExactRational, DivisionAndPredicates) {
  EXPECT_FALSE(Exact_rational::div(q("1/2"), Exact_rational::zero()).has_value());
  EXPECT_EQ(Exact_rational::div(q("1/2"), q("-1/4")).value(), q("-2"));
  EXPECT_TRUE(Exact_rational::is_one(q("3/3")));
  EXPECT_TRUE(Exact_rational::is_zero(q("0/7")));
  EXPECT_TRUE(Exact_rational::is_nonnegative(Exact_rational::zero()));
  EXPECT_FALSE(Exact_rational::is_nonnegative(q("-1/9")));
  EXPECT_EQ(Exact_rational::compare(q("1/3"), q("1/2")), -1);
  EXPECT_EQ(Exact_rational::compare(q("2/4"), q("1/2")), 0);
  EXPECT_EQ(Exact_rational::sum({}), Exact_rational::zero());
  std::vector<t> parts{q("1/2"), q("1/3"), q("1/6")};
  EXPECT_TRUE(Exact_rational::is_one(Exact_rational::sum(parts)));
  EXPECT_EQ(Exact_rational::to_z_exact(q("6/3")), mpz_class(2));
  EXPECT_FALSE(Exact_rational::to_z_exact(q("1/2")).has_value());
}

TEST(ExactRational, TextAndBits) {
  EXPECT_EQ(Exact_rational::to_weight_text(q("7")), "7");
  EXPECT_EQ(Exact_rational::to_weight_text(q("0")), "0");
  EXPECT_EQ(Exact_rational::to_weight_text(q("-3/4")), "-3/4");
  // The pair is numerator bits, then denominator bits, with the sign ignored: 5 is 101 in binary
  // (3 bits) and 8 is 1000 (4 bits).
  EXPECT_EQ(Exact_rational::max_component_bits(q("-5/8")), (std::pair<long, long>{3, 4}));
  for (auto [z, bits] : {std::pair{0, 0}, {1, 1}, {255, 8}, {256, 9}, {-256, 9}}) {
    EXPECT_EQ(Exact_rational::bit_length(z), bits) << z;
  }
}

TEST(ExactRational, FloatConversionRoundsComponentsThenDivides) {
  EXPECT_EQ(Exact_rational::to_float_compat(q("1/3")), 1.0 / 3.0);
  mpz_class ten400, ten399, two1100;
  mpz_ui_pow_ui(ten400.get_mpz_t(), 10, 400);
  mpz_ui_pow_ui(ten399.get_mpz_t(), 10, 399);
  mpz_ui_pow_ui(two1100.get_mpz_t(), 2, 1100);
  // Reduction to 10/1 happens before conversion. Unreduced, both components would round to
  // infinity and the quotient would be NaN.
  EXPECT_EQ(Exact_rational::to_float_compat(Exact_rational::make_exn(ten400, ten399)), 10.0);
  // 2^1100 is beyond the double range, so the denominator becomes infinity and 1/infinity is 0.
  EXPECT_EQ(Exact_rational::to_float_compat(Exact_rational::make_exn(1, two1100)), 0.0);
  EXPECT_EQ(Exact_rational::to_float_compat(Exact_rational::make_exn(-ten400, 3)),
            -std::numeric_limits<double>::infinity());

  // 2^54+3 rounds (ties to even) to 2^54+4; the correctly rounded quotient differs.
  mpz_class n = (mpz_class(1) << 54) + 3, d = (mpz_class(1) << 54) + 1;
  double two_step = Exact_rational::integer_to_double_nearest(n) /
                    Exact_rational::integer_to_double_nearest(d);
  // n and d are odd and differ by 2, so they share no factor and make_exn leaves both as they are.
  EXPECT_EQ(Exact_rational::to_float_compat(Exact_rational::make_exn(n, d)), two_step);
  // (2^54+4)/2^54 = 1 + 2^-52, where the correctly rounded value of n/d is 1.
  EXPECT_EQ(two_step, 1.0 + 0x1p-52);
}

TEST(ExactRational, NearestDoubleTiesToEven) {
  struct Case { mpz_class z; double expected; };
  mpz_class p53 = mpz_class(1) << 53;
  // Between 2^53 and 2^54 doubles are 2 apart, so 2^53+1 and 2^53+3 are ties and go to the even
  // mantissa: down to 2^53, up to 2^53+4. 2^54+3 is no tie, since the spacing there is 4.
  for (const auto& c : {Case{p53 + 1, 9007199254740992.0}, Case{p53 + 3, 9007199254740996.0},
                        Case{-(p53 + 3), -9007199254740996.0}, Case{(p53 << 1) + 3, 18014398509481988.0}}) {
    EXPECT_EQ(Exact_rational::integer_to_double_nearest(c.z), c.expected) << c.z.get_str();
  }
  mpz_class huge = mpz_class(1) << 1024;
  EXPECT_TRUE(std::isinf(Exact_rational::integer_to_double_nearest(huge)));
  EXPECT_EQ(Exact_rational::finite_mantissa_and_exponent(0), (std::pair<double, long>{0.0, 0}));
  // |z| = 2^55 - 1: the two low bits are dropped, not rounded.
  auto [m, s] = Exact_rational::finite_mantissa_and_exponent(-((p53 << 2) - 1));
  // A 55-bit magnitude is shifted right by 2 to fit 53 bits, leaving 2^53 - 1. Rounding would have
  // given 2^53.
  EXPECT_EQ(s, 2);
  EXPECT_EQ(m, -9007199254740991.0);
}

}  // namespace
}  // namespace exact_rational_test
