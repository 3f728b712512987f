/*
 * Checks formatting operations that are called by name on dynamically typed values and reproduce
 * JavaScript's results and error messages. Most cases are table rows holding an operation, its
 * arguments and the expected text, where a failure is written as its error name and message. In
 * that text "3n" is a BigInt and "#3" an ordinary number. Several rows fix the order in which
 * arguments are inspected, since that order decides which error appears.
 */
#include "compatibility/format_compat.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace format_compat_test {
namespace {

using namespace test_support;

// Table rows give only the last part of the operation name; the shared prefix is added here.
void run(const std::vector<op_case>& cases) { run_cases("MarkovChainAnalysis.", cases); }

// make_exn reduces the fraction and throws on a zero denominator, so unreduced or zero-denominator
// operands are built with Obj instead.
t frac(const mpz_class& n, const mpz_class& d) { return Canonical_value::Rational{Exact_rational::make_exn(n, d)}; }
mpz_class pow2(unsigned long k) { return mpz_class(1) << k; }

// The three operations differ in what they accept. The prime-power form needs an exponent of at
// least 2, so 1/2 gives null. The factor list also takes exponent 1, as in 1/97. The reciprocal
// form needs a numerator of exactly 1, so 2/81 and -1/4 give null.
TEST(FormatCompat, DenominatorForms) {
  // A plain object is taken as it stands: 6/8 keeps numerator 6 and denominator 2^3, where Q would
  // have reduced it to 3/4.
  t six_eighths = Obj({{"numerator", Z("6")}, {"denominator", Z("8")}});
  // 97 is accepted as a base but 101 is not: 9409 = 97^2 succeeds, while 10201 = 101^2 and 202 =
  // 2*101 give null. The errors for undefined and null show which property is read first,
  // "denominator" for the prime-power form and "numerator" for the reciprocal. An object without a
  // numerator therefore gives null from the reciprocal form, while one without a denominator makes
  // the prime-power form throw.
  run({
      {"compactPrimePowerDenominator", {Q("3/1024")}, "{numerator:3n,base:#2,exponent:#10}"},
      {"compactPrimePowerDenominator", {Q("1/2")}, "null"},
      {"compactPrimePowerDenominator", {Q("1/12")}, "null"},
      {"compactPrimePowerDenominator", {Q("1/10201")}, "null"},
      {"compactPrimePowerDenominator", {Q("1/9409")}, "{numerator:1n,base:#97,exponent:#2}"},
      {"compactPrimePowerDenominator", {Q("5")}, "null"},
      {"compactPrimePowerDenominator", {six_eighths}, "{numerator:6n,base:#2,exponent:#3}"},
      {"compactPrimePowerDenominator", {Obj({{"numerator", Z("1")}})}, "TypeError: Cannot read properties of undefined"},
      {"compactPrimePowerDenominator", {S("1/4")},
       "TypeError: Cannot mix BigInt and other types, use explicit conversions"},
      {"compactPrimePowerDenominator", {}, "TypeError: Cannot read properties of undefined (reading 'denominator')"},
      {"compactPrimePowerDenominator", {N()}, "TypeError: Cannot read properties of null (reading 'denominator')"},
      {"compactPrimeFactorDenominator", {Q("1/360")},
       "[{base:#2,exponent:#3},{base:#3,exponent:#2},{base:#5,exponent:#1}]"},
      {"compactPrimeFactorDenominator", {Q("1/202")}, "null"},
      {"compactPrimeFactorDenominator", {Q("1")}, "null"},
      {"compactPrimeFactorDenominator", {Q("7/9")}, "[{base:#3,exponent:#2}]"},
      {"compactPrimeFactorDenominator", {Q("1/97")}, "[{base:#97,exponent:#1}]"},
      {"compactPrimeFactorDenominator", {Obj({{"numerator", Z("1")}, {"denominator", Z("-4")}})}, "null"},
      {"compactReciprocalPrimePower", {Q("1/81")}, "{base:#3,exponent:#4}"},
      {"compactReciprocalPrimePower", {Q("2/81")}, "null"},
      {"compactReciprocalPrimePower", {Q("-1/4")}, "null"},
      {"compactReciprocalPrimePower", {Num("0.25")}, "null"},
      {"compactReciprocalPrimePower", {Obj({{"numerator", Z("1")}, {"denominator", Num("8")}})},
       "TypeError: Cannot mix BigInt and other types, use explicit conversions"},
      {"compactReciprocalPrimePower", {Obj({{"denominator", Z("8")}})}, "null"},
      {"compactReciprocalPrimePower", {Obj({{"numerator", Z("1")}, {"denominator", Z("8")}})}, "{base:#2,exponent:#3}"},
      {"compactReciprocalPrimePower", {U()}, "TypeError: Cannot read properties of undefined (reading 'numerator')"},
      {"compactReciprocalPrimePower", {N()}, "TypeError: Cannot read properties of null (reading 'numerator')"},
  });
  // A huge power of two is recognised without one division per factor.
  EXPECT_EQ(call("MarkovChainAnalysis.compactPrimePowerDenominator", {frac(1, pow2(2000000))}),
            "{numerator:1n,base:#2,exponent:#2000000}");
}

// A value is written as a simple anchor plus or minus a small correction whose denominator is a
// prime power. The correction stays positive, and direction tells whether the value lies above (1)
// or below (-1) the anchor.
TEST(FormatCompat, NearbyRationalExpression) {
  // This is 1/2 + 1/2^40. The numerator is odd, so nothing cancels and the denominator stays 2^40.
  t value = frac(pow2(39) + 1, pow2(40));
  // Over 2^40, these are the distances from the value to 0 and to 1: 2^39 + 1 and 2^40 - (2^39 +
  // 1) = 2^39 - 1.
  std::string n39p = mpz_class(pow2(39) + 1).get_str(), n39m = mpz_class(pow2(39) - 1).get_str();
  std::string d40 = pow2(40).get_str();
  // By default the anchor with the smallest correction wins, here 1/2. Preferring the first
  // qualified anchor selects 0, and ruling out zero then selects 1. At 6 places the correction
  // 2^-40, about 9e-13, rounds to zero and passes, while a correction near 1/2 would not. A null
  // option object fails for 1/3 but not for 5, so the whole number is answered before the options
  // are read.
  run({
      {"compactNearbyRationalExpression", {value},
       "{anchor:1/2,correction:1/" + d40 + ",correctionPower:{numerator:1n,base:#2,exponent:#40},direction:#1}"},
      {"compactNearbyRationalExpression", {value, Obj({{"preferFirstQualifiedAnchor", B(true)}})},
       "{anchor:0,correction:" + n39p + "/" + d40 + ",correctionPower:{numerator:" + n39p +
           "n,base:#2,exponent:#40},direction:#1}"},
      {"compactNearbyRationalExpression",
       {value, Obj({{"preferFirstQualifiedAnchor", B(true)}, {"allowZeroAnchor", B(false)}})},
       "{anchor:1,correction:" + n39m + "/" + d40 + ",correctionPower:{numerator:" + n39m +
           "n,base:#2,exponent:#40},direction:#-1}"},
      {"compactNearbyRationalExpression", {value, Obj({{"correctionRoundsToZeroAtDecimalPlaces", Num("6")}})},
       "{anchor:1/2,correction:1/" + d40 + ",correctionPower:{numerator:1n,base:#2,exponent:#40},direction:#1}"},
      {"compactNearbyRationalExpression", {value, Obj({{"correctionRoundsToZeroAtDecimalPlaces", Num("-1")}})},
       "Error: Decimal places must be a nonnegative integer."},
      // A fractional option is ignored rather than refused.
      {"compactNearbyRationalExpression", {value, Obj({{"correctionRoundsToZeroAtDecimalPlaces", Num("1.5")}})},
       "{anchor:1/2,correction:1/" + d40 + ",correctionPower:{numerator:1n,base:#2,exponent:#40},direction:#1}"},
      // So many places that no correction rounds to zero: no candidate qualifies.
      {"compactNearbyRationalExpression",
       {value, Obj({{"correctionRoundsToZeroAtDecimalPlaces", Num("1000000000000000")}})},
       "null"},
      {"compactNearbyRationalExpression", {Q("1/3")}, "null"},
      {"compactNearbyRationalExpression", {Q("5")}, "null"},
      {"compactNearbyRationalExpression", {Q("0")}, "null"},
      {"compactNearbyRationalExpression", {Q("5"), N()}, "null"},
      {"compactNearbyRationalExpression", {Q("1/3"), N()},
       "TypeError: Cannot read properties of null (reading 'allowZeroAnchor')"},
      {"compactNearbyRationalExpression", {Obj({{"numerator", Z("1")}, {"denominator", Z("0")}})}, "null"},
      {"compactNearbyRationalExpression", {U()},
       "TypeError: Cannot read properties of undefined (reading 'denominator')"},
  });
}

TEST(FormatCompat, RoundingTestAndScientificParts) {
  // Only a nonzero value strictly below half a unit rounds to zero: at 2 places the limit is
  // 0.005, so 1/300 passes, while 1/200 sits exactly on it and 0 itself gives false. The place
  // count is validated before the value is read, hence the message for two undefined arguments.
  // Scientific form defaults to 3 digits, and an explicit null is refused rather than replaced by
  // that default. Rounding can carry: 9.99 at 2 digits becomes 10, written as 1.0 with the
  // exponent raised from -1 to 0.
  run({
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/300"), Num("2")}, "true"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/200"), Num("2")}, "false"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("-1/300"), Num("2")}, "true"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("0"), Num("5")}, "false"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/3"), Num("-0")}, "true"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/3"), Num("1.5")}, "Error: Decimal places must be a nonnegative integer."},
      {"rationalRoundsToZeroAtDecimalPlaces", {U(), U()}, "Error: Decimal places must be a nonnegative integer."},
      {"rationalRoundsToZeroAtDecimalPlaces", {U(), Num("2")},
       "TypeError: Cannot read properties of undefined (reading 'numerator')"},
      // Huge place counts are answered exactly without building the power of ten.
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/300"), Num("1000000000000000000")}, "false"},
      {"rationalRoundsToZeroAtDecimalPlaces", {Q("1/300"), Num("4611686018427388000")},
       "Error: Decimal places must be a nonnegative integer."},
      {"rationalScientificNotationParts", {Q("1/3")}, "{coefficient:\"3.33\",exponent:#-1}"},
      {"rationalScientificNotationParts", {Q("2/3")}, "{coefficient:\"6.67\",exponent:#-1}"},
      {"rationalScientificNotationParts", {Q("999/1000"), Num("2")}, "{coefficient:\"1.0\",exponent:#0}"},
      {"rationalScientificNotationParts", {Q("-1/8"), Num("1")}, "{coefficient:\"-1\",exponent:#-1}"},
      {"rationalScientificNotationParts", {Q("12345"), Num("3")}, "{coefficient:\"1.23\",exponent:#4}"},
      {"rationalScientificNotationParts", {Q("1/1000")}, "{coefficient:\"1.00\",exponent:#-3}"},
      {"rationalScientificNotationParts", {Q("100"), Num("5")}, "{coefficient:\"1.0000\",exponent:#2}"},
      {"rationalScientificNotationParts", {Q("0")}, "{coefficient:\"0\",exponent:#0}"},
      {"rationalScientificNotationParts", {Q("1/3"), Num("0")}, "Error: Significant digits must be a positive integer."},
      {"rationalScientificNotationParts", {Q("1/3"), N()}, "Error: Significant digits must be a positive integer."},
      {"rationalScientificNotationParts", {Q("1/3"), Num("100001")},
       "Error: Significant digits must be a positive integer."},
      {"rationalScientificNotationParts", {Obj({{"numerator", Z("1")}, {"denominator", Z("0")}})},
       "RangeError: Division by zero"},
      {"rationalScientificNotationParts", {N()}, "TypeError: Cannot read properties of null (reading 'numerator')"},
      {"compactSomething", {}, "UnsupportedOperationError: Ostrel implementation stage 9 does not implement the operation MarkovChainAnalysis.compactSomething"},
  });
  // Called directly, invoke signals an unknown operation by throwing; the tables above see such
  // failures as text.
  EXPECT_THROW(Format_compat::invoke("MarkovChainAnalysis.other", {}), Compat_error::Raised);
}

}  // namespace
}  // namespace format_compat_test
