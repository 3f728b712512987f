/*
 * Pins the results of the ChainWeights operations to the character, including error names and
 * messages. Cases are plain data: run adds the operation prefix, the call goes through the
 * dispatcher with a fresh callback runtime, and the result or the raised compatibility error
 * becomes a string to compare. The marks in that string carry the type, so a bare 1/2 is a
 * rational, #0.5 a number and quoted text a string.
 */
#include "compatibility/weight_compat.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace weight_compat_test {
namespace {

using namespace test_support;

// Arity errors quote the full operation name, so their expected texts spell out the prefix that
// the operation column leaves off. A mismatch is recorded without ending the table, and the later
// cases still run.
void run(const std::vector<op_case>& cases) { run_cases("ChainWeights.", cases); }

// Builds the shown form of a parse result, which makes the field order ok, rational, normalized
// part of the check. The rational goes in bare and the normalized text in quotes, because show
// quotes strings: true, 1/2 and 0.50 give {ok:true,rational:1/2,normalized:"0.50"}.
std::string parsed(const char* ok, const char* rational, const char* normalized) {
  return std::string("{ok:") + ok + ",rational:" + rational + ",normalized:\"" + normalized + "\"}";
}

TEST(WeightCompat, ParseWeight) {
  // A minus is accepted on the numerator but not on the denominator: -3/6 reads as -1/2, 3/-6 is
  // unreadable. Other values are judged by their text, so the number 1e-7 fails on its exponent
  // and a rational arrives as [object Object]. Undefined and null count as 0, yet an empty array
  // becomes empty text and is refused.
  run({
      {"parseWeight", {S("2/4")}, parsed("true", "1/2", "1/2")},
      {"parseWeight", {S("+3/+6")}, parsed("true", "1/2", "1/2")},
      {"parseWeight", {S("3/-6")}, parsed("false", "0", "3/-6")},
      {"parseWeight", {S("-3/6")}, parsed("false", "-1/2", "-1/2")},
      {"parseWeight", {S("6/3")}, parsed("false", "2", "2")},
      {"parseWeight", {S("1/2/3")}, parsed("false", "0", "1/2/3")},
      {"parseWeight", {S("/2")}, parsed("false", "0", "/2")},
      {"parseWeight", {S("0.50")}, parsed("true", "1/2", "0.50")},
      {"parseWeight", {S(".5")}, parsed("true", "1/2", ".5")},
      {"parseWeight", {S("-.5")}, parsed("false", "-1/2", "-.5")},
      {"parseWeight", {S("+1")}, parsed("true", "1", "+1")},
      {"parseWeight", {S("5.")}, parsed("false", "0", "5.")},
      {"parseWeight", {S("1e-3")}, parsed("false", "0", "1e-3")},
      {"parseWeight", {S("1.2.3")}, parsed("false", "0", "1.2.3")},
      {"parseWeight", {S("--1")}, parsed("false", "0", "--1")},
      {"parseWeight", {S("1/0")}, parsed("false", "0", "1/0")},
      {"parseWeight", {S("0/0")}, parsed("false", "0", "0/0")},
      {"parseWeight", {S(" \t1/3\r\n\f")}, parsed("true", "1/3", "1/3")},
      {"parseWeight", {S("1 / 3")}, parsed("false", "0", "1 / 3")},
      {"parseWeight", {U()}, parsed("true", "0", "0")},
      {"parseWeight", {N()}, parsed("true", "0", "0")},
      {"parseWeight", {Arr({})}, parsed("false", "0", "")},
      {"parseWeight", {Num("0.25")}, parsed("true", "1/4", "0.25")},
      {"parseWeight", {Num("1e-7")}, parsed("false", "0", "1e-7")},
      {"parseWeight", {Num("-0")}, parsed("true", "0", "-0")},
      {"parseWeight", {S("3")}, parsed("false", "3", "3")},
      {"parseWeight", {Z("1")}, parsed("true", "1", "1")},
      {"parseWeight", {Q("1/2")}, parsed("false", "0", "[object Object]")},
      {"parseWeight", {S("123456789012345678901234567890/246913578024691357802469135780")}, parsed("true", "1/2", "1/2")},
      // Either side of the machine-word reading: 18 digits, then 19.
      {"parseWeight", {S("123456789012345678/246913578024691356")}, parsed("true", "1/2", "1/2")},
      {"parseWeight", {S("1234567890123456789/2469135780246913578")}, parsed("true", "1/2", "1/2")},
      {"parseWeight", {S("999999999999999999/999999999999999998")}, parsed("false", "999999999999999999/999999999999999998", "999999999999999999/999999999999999998")},
      {"parseWeight", {S("007/014")}, parsed("true", "1/2", "1/2")},
      {"parseWeight", {S("0/5")}, parsed("true", "0", "0")},
  });
}

// Both arguments become integers before the fraction is formed, the numerator first: abc with an
// undefined denominator reports abc. The fraction is then reduced with its sign on the numerator,
// so 2 and -4 give -1/2. An explicit undefined is a conversion error, whereas leaving the argument
// out is an arity error.
TEST(WeightCompat, MakeRationalConvertsLikeBigInt) {
  // Surrounding spaces are ignored when reading but kept in the error message, hence the double
  // space around 1.5. Empty text, a lone minus and a bare 0x are all expected to give 0, and
  // arrays convert through their joined text, so an array holding 5 gives 5.
  run({
      {"makeRational", {Num("2"), Num("-4")}, "-1/2"},
      {"makeRational", {S(" 3 "), Z("6")}, "1/2"},
      {"makeRational", {Num("1"), Num("0")}, "RangeError: Rational denominator cannot be zero."},
      {"makeRational", {Num("0.5"), Num("1")},
       "RangeError: The number 0.5 cannot be converted to a BigInt because it is not an integer"},
      {"makeRational", {Num("NaN"), Num("1")},
       "RangeError: The number NaN cannot be converted to a BigInt because it is not an integer"},
      {"makeRational", {Num("1"), Num("-Infinity")},
       "RangeError: The number -Infinity cannot be converted to a BigInt because it is not an integer"},
      {"makeRational", {U(), Num("1")}, "TypeError: Cannot convert undefined to a BigInt"},
      {"makeRational", {N(), Num("1")}, "TypeError: Cannot convert null to a BigInt"},
      {"makeRational", {S("abc"), U()}, "SyntaxError: Cannot convert abc to a BigInt"},
      {"makeRational", {S(" 1.5 "), Num("1")}, "SyntaxError: Cannot convert  1.5  to a BigInt"},
      {"makeRational", {S(""), Num("1")}, "0"},
      {"makeRational", {S("0x10"), Num("3")}, "16/3"},
      {"makeRational", {S("0X1f"), Num("1")}, "31"},
      {"makeRational", {S("0o17"), S("0b11")}, "5"},
      {"makeRational", {S("0b2"), Num("1")}, "SyntaxError: Cannot convert 0b2 to a BigInt"},
      {"makeRational", {S("1_000"), Num("1")}, "1000"},
      {"makeRational", {S("_1"), Num("1")}, "SyntaxError: Cannot convert _1 to a BigInt"},
      {"makeRational", {S("-"), Num("1")}, "0"},
      {"makeRational", {S("0x"), Num("1")}, "0"},
      {"makeRational", {S("-+7"), Num("2")}, "-7/2"},
      {"makeRational", {Num("-0"), Num("5")}, "0"},
      {"makeRational", {B(true), B(true)}, "1"},
      {"makeRational", {Arr({}), Num("1")}, "0"},
      {"makeRational", {Arr({Num("5")}), Num("1")}, "5"},
      {"makeRational", {Q("1/2"), Num("1")}, "SyntaxError: Cannot convert [object Object] to a BigInt"},
      {"makeRational", {Num("1e+21"), Num("1")}, "1000000000000000000000"},
      {"makeRational", {Num("1")}, "TypeError: ChainWeights.makeRational received the wrong number of arguments."},
  });
}

TEST(WeightCompat, Arithmetic) {
  // A plain object in unreduced form, to check that operands need not be in lowest terms. Added to
  // 1/-4 it gives (2 * -4 + 1 * 4) / (4 * -4) = -4/-16, which must come out as 1/4.
  t two_quarters = Obj({{"numerator", Z("2")}, {"denominator", Z("4")}});
  // The property named in an error depends on which operand is missing, so the order of reads
  // matters: addition asks an undefined left side for numerator but an undefined right side for
  // denominator. A bare 1 has neither property and fails as a mix of types instead. Both ends of
  // the probability range, 0 and 1, are included.
  run({
      {"addRational", {Q("1/2"), Q("1/3")}, "5/6"},
      {"multiplyRational", {Q("2/3"), Q("3/4")}, "1/2"},
      {"compareRational", {Q("1/3"), Q("1/2")}, "#-1"},
      {"compareRational", {Q("1/2"), two_quarters}, "#0"},
      {"compareRational", {Q("1/2"), Q("1/3")}, "#1"},
      {"addRational", {U(), Q("1/2")}, "TypeError: Cannot read properties of undefined (reading 'numerator')"},
      {"addRational", {Q("1/2"), U()}, "TypeError: Cannot read properties of undefined (reading 'denominator')"},
      {"multiplyRational", {Q("1/2"), N()}, "TypeError: Cannot read properties of null (reading 'numerator')"},
      {"addRational", {Num("1"), Q("1/2")}, "TypeError: Cannot mix BigInt and other types, use explicit conversions"},
      {"addRational", {Z("1"), Q("1/2")}, "TypeError: Cannot mix BigInt and other types, use explicit conversions"},
      {"addRational", {Obj({{"numerator", Z("1")}, {"denominator", Z("0")}}), Q("1/2")},
       "RangeError: Rational denominator cannot be zero."},
      {"addRational", {Obj({{"numerator", Z("1")}, {"denominator", Num("2")}}), Q("1/2")},
       "TypeError: Cannot mix BigInt and other types, use explicit conversions"},
      {"addRational", {two_quarters, Obj({{"numerator", Z("1")}, {"denominator", Z("-4")}})}, "1/4"},
      {"addRational", {Q("1/2")}, "TypeError: ChainWeights.addRational received the wrong number of arguments."},
      {"addRational", {Q("1/2"), Q("1/2"), Q("1/2")},
       "TypeError: ChainWeights.addRational received the wrong number of arguments."},
      {"sumRationals", {Arr({})}, "0"},
      {"sumRationals", {Arr({Q("1/2"), Q("1/3"), Q("1/6")})}, "1"},
      {"sumRationals", {S("x")}, "TypeError: rationals.reduce is not a function"},
      {"sumRationals", {U()}, "TypeError: Cannot read properties of undefined (reading 'reduce')"},
      {"sumRationals", {N()}, "TypeError: Cannot read properties of null (reading 'reduce')"},
      {"sumRationals", {Arr({Q("1/2"), U()})}, "TypeError: Cannot read properties of undefined (reading 'denominator')"},
      {"isProbabilityRational", {Q("0")}, "true"},
      {"isProbabilityRational", {Q("1")}, "true"},
      {"isProbabilityRational", {Q("-1/2")}, "false"},
      {"isProbabilityRational", {Q("3/2")}, "false"},
      {"isProbabilityRational", {Q("-1/2")}, "false"},
      {"isProbabilityRational", {U()}, "TypeError: Cannot read properties of undefined (reading 'numerator')"},
      {"rationalEqualsOne", {Obj({{"numerator", Z("3")}, {"denominator", Z("3")}})}, "true"},
      {"rationalEqualsOne", {Q("1/2")}, "false"},
  });
}

// Labels round the stored double, not the decimal text: 1.005 is held slightly below that value
// and gives 1.00, 0.005 slightly above and gives 0.01, and the exact tie 0.125 goes up to 0.13.
// From 1e+21 on, the exponent form replaces the two decimals. Values that are not finite numbers
// fall back to 0.00, and -0 loses its sign while -0.001 keeps it.
TEST(WeightCompat, LabelsNumbersAndTexts) {
  // Conversion to a number turns each component into a double and divides, so the texts 0x10 and
  // 1_0 give 16 / 10 = 1.6, and 0 over -1 gives -0. Weight text drops the denominator when it is
  // the big integer 1; the number 1 does not count, which is why 2/1 stays whole.
  run({
      {"formatWeightLabel", {Num("0.125")}, "\"0.13\""},
      {"formatWeightLabel", {Num("-2.5")}, "\"-2.50\""},
      {"formatWeightLabel", {Num("1e+21")}, "\"1e+21\""},
      {"formatWeightLabel", {Num("-1e+21")}, "\"-1e+21\""},
      {"formatWeightLabel", {Num("999999999999999900000")}, "\"999999999999999868928.00\""},
      {"formatWeightLabel", {Num("0.005")}, "\"0.01\""},
      {"formatWeightLabel", {Num("1.005")}, "\"1.00\""},
      {"formatWeightLabel", {Num("2.5")}, "\"2.50\""},
      {"formatWeightLabel", {Num("-0.001")}, "\"-0.00\""},
      {"formatWeightLabel", {Num("123.456")}, "\"123.46\""},
      {"formatWeightLabel", {Num("5e-324")}, "\"0.00\""},
      {"formatWeightLabel", {Q("1/2")}, "\"0.00\""},
      {"formatWeightLabel", {Num("NaN")}, "\"0.00\""},
      {"formatWeightLabel", {Num("-0")}, "\"0.00\""},
      {"formatWeightLabel", {Num("Infinity")}, "\"0.00\""},
      {"rationalToNumber", {Q("1/3")}, "#0.3333333333333333"},
      {"rationalToNumber", {Obj({{"numerator", S("1")}, {"denominator", S("4")}})}, "#0.25"},
      {"rationalToNumber", {Obj({{"numerator", S(" 0x10 ")}, {"denominator", S("1_0")}})}, "#1.6"},
      {"rationalToNumber", {Obj({{"numerator", S("INF")}, {"denominator", S("-infinity")}})}, "#NaN"},
      {"rationalToNumber", {Obj({{"numerator", S("1e400")}, {"denominator", B(true)}})}, "#Infinity"},
      {"rationalToNumber", {Obj({{"numerator", S("abc")}, {"denominator", Num("1")}})}, "#NaN"},
      {"rationalToNumber", {Obj({{"numerator", N()}, {"denominator", S("")}})}, "#NaN"},
      {"rationalToNumber", {Obj({{"numerator", Z("1")}, {"denominator", Z("0")}})}, "#Infinity"},
      {"rationalToNumber", {Obj({{"numerator", Z("2")}, {"denominator", Z("-4")}})}, "#-0.5"},
      {"rationalToNumber", {Num("5")}, "#NaN"},
      {"rationalToNumber", {Obj({{"numerator", Z("0")}, {"denominator", Num("-1")}})}, "#-0"},
      {"rationalToNumber", {U()}, "TypeError: Cannot read properties of undefined (reading 'numerator')"},
      {"rationalToNumber", {N()}, "TypeError: Cannot read properties of null (reading 'numerator')"},
      {"rationalToWeightText", {Q("3")}, "\"3\""},
      {"rationalToWeightText", {Q("-1/2")}, "\"-1/2\""},
      {"rationalToWeightText", {Obj({{"numerator", Z("3")}})}, "\"3/undefined\""},
      {"rationalToWeightText", {Num("5")}, "\"undefined/undefined\""},
      {"rationalToWeightText", {Obj({{"numerator", Z("2")}, {"denominator", Num("1")}})}, "\"2/1\""},
      {"rationalToWeightText", {Obj({{"numerator", Arr({N(), S("a")})}, {"denominator", Z("1")}})}, "\",a\""},
      {"rationalToWeightText", {N()}, "TypeError: Cannot read properties of null (reading 'denominator')"},
  });
}

TEST(WeightCompat, FloatRoundingOfHugeRationals) {
  // Components beyond the double range go through truncated mantissas.
  mpz_class big;
  // The largest finite double is about 1.8e308, and 10^400 / 3 is still about 3.3e399, so Infinity
  // is the right result. No power of ten is divisible by 3, so reduction cannot shrink the
  // numerator back into range.
  mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
  t huge = Canonical_value::Rational{Exact_rational::make_exn(big, 3)};
  EXPECT_EQ(call("ChainWeights.rationalToNumber", {huge}), "#Infinity");
}

}  // namespace
}  // namespace weight_compat_test
