/*
 * Checks exact rational numbers at three levels: reading text, narrowing a big integer to a 64-bit
 * word, and putting several fractions over one denominator. Each test walks a table of inputs and
 * compares kind, canonical text or integers with values worked out by hand or, for the word, with
 * GMP's own answer. The last test chains the steps: text is parsed, each value is turned into its
 * compact form, and the whole list is scaled together.
 */
#include "exact.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Vannic::exact_test {
namespace {

using Vannic::Exact::Parsed;

TEST(Exact, ReadsTheNumberFormsAndWritesThemCanonically) {
  struct Case { const char* text; const char* canonical; };
  for (auto c : {Case{"3", "3"}, Case{"3/1", "3"}, Case{"6/2", "3"}, Case{"0.5", "1/2"}, Case{"-2/4", "-1/2"},
                 Case{"", "0"}, Case{"-0", "0"}, Case{"+7", "7"}, Case{"-6/8", "-3/4"}, Case{"2.5", "5/2"},
                 Case{"1e3", "1000"}, Case{"-1.25E-2", "-1/80"}, Case{".5", "1/2"}, Case{"5.", "5"},
                 Case{"0/5", "0"}, Case{"10/2", "5"}, Case{"123456789012345678901234567890", "123456789012345678901234567890"}}) {
    Parsed p = Vannic::Exact::of_string(c.text);
    ASSERT_EQ(p.kind, Parsed::Kind::finite) << c.text;
    EXPECT_EQ(Vannic::Exact::to_string(p.value), c.canonical) << c.text;
  }
}

TEST(Exact, TellsNonFiniteFromMalformed) {
  for (const char* text : {"inf", "+inf", "-inf", "undef", "1/0", "0/0", "-3/0"})
    EXPECT_EQ(Vannic::Exact::of_string(text).kind, Parsed::Kind::non_finite) << text;
  for (const char* text : {"abc", "1/", "/2", "1/-2", "1.2.3", "e5", "1e", " 1", "1 ", "--1", "0x10", "1/2/3",
                           "1.5/2", "1e1001", "NaN"})
    EXPECT_EQ(Vannic::Exact::of_string(text).kind, Parsed::Kind::invalid) << text;
  // A negative exponent of 1000 is still read, whereas 1e1001 in the list above is refused as
  // malformed.
  EXPECT_EQ(Vannic::Exact::of_string("1e-1000").kind, Parsed::Kind::finite);
}

TEST(Exact, ReadsAnIntegerIntoAWordExactlyWhenItFits) {
  // Either side of the word's ends, and numbers of more than one limb.
  for (const char* text : {"0", "1", "-1", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                           "-9223372036854775809", "18446744073709551615", "18446744073709551616", "-18446744073709551616",
                           "340282366920938463463374607431768211457"}) {
    const mpz_class z(text);
    std::int64_t word = 7;
    const bool fits = Vannic::Exact::word(z.get_mpz_t(), word);
    // GMP serves as the reference, so the boundary is right only where both agree; the word itself
    // is compared just when the number fits.
    EXPECT_EQ(fits, mpz_fits_slong_p(z.get_mpz_t()) != 0) << text;
    if (fits) {
      EXPECT_EQ(word, mpz_get_si(z.get_mpz_t())) << text;
    }
  }
}

TEST(Exact, PutsValuesOverTheirLeastCommonDenominator) {
  // Denominators met again after the scale grew, small and large ones, and scales or products
  // that leave the word.
  struct Case {
    std::vector<const char*> values;
    std::optional<std::int64_t> scale;
    std::vector<std::int64_t> numerators;
  };
  // In the third case the denominators 2, 4, 8, 3 and 6 give 24, so 5/6 becomes 20. The empty
  // results each overflow differently: 2^62 times 3 as a scale, 2^62 times 2 as a numerator, and
  // 2^63 as a single denominator.
  const std::vector<Case> cases = {
      {{}, 1, {}},
      {{"3", "-2"}, 1, {3, -2}},
      {{"1/2", "1/4", "1/2", "3/8", "1/3", "5/6", "1/4"}, 24, {12, 6, 12, 9, 8, 20, 6}},
      {{"1/31", "1/2", "1/31", "1/62", "7/33"}, 2046, {66, 1023, 66, 33, 434}},
      {{"1/4611686018427387904", "1/3"}, std::nullopt, {}},
      {{"4611686018427387904", "1/2"}, std::nullopt, {}},
      {{"1/9223372036854775808"}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::vector<Vannic::Exact::t> held;
    for (const char* text : c.values) held.push_back(Vannic::Exact::of_string(text).value);
    std::vector<Vannic::Exact::Compact> compact;
    for (const Vannic::Exact::t& q : held) compact.push_back(Vannic::Exact::Compact::of(q));
    const auto common = Vannic::Exact::Over_common_denominator::of(compact);
    ASSERT_EQ(common.has_value(), c.scale.has_value()) << c.values.size();
    if (!common) continue;
    EXPECT_EQ(common->scale, *c.scale);
    EXPECT_EQ(common->numerators, c.numerators);
  }
}

}  // namespace
}  // namespace Vannic::exact_test
