/*
 * Turns text into exact rationals and back, and puts machine-word fractions over one shared
 * denominator. Reading reports bad text through the kind of its result instead of throwing, so the
 * caller chooses the message. Each value read passes through one reducing step before it is handed
 * out, and the writers rely on that: they print numerator and denominator as they stand. The last
 * part works on Compact values and gives up with an empty result as soon as a product leaves a
 * machine word.
 */
#include "exact.hpp"

#include <charconv>
#include <cstdlib>
#include <numeric>

namespace Vannic::Exact {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

// No digits means zero, the value of a fresh mpz_class; set_str would reject an empty string.
mpz_class integer_of_digits(std::string_view digits) {
  mpz_class z;
  if (!digits.empty()) z.set_str(std::string(digits), 10);
  return z;
}

mpz_class power_of_ten(unsigned long exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, exponent);
  return p;
}

// Building a rational from two integers does not reduce it, and GMP's comparisons expect reduced
// values: "-6/8" arrives as -6 over 8 and leaves as -3/4.
Parsed finite(t q) {
  q.canonicalize();
  return Parsed{Parsed::Kind::finite, std::move(q)};
}

const Parsed invalid{};
const Parsed non_finite{Parsed::Kind::non_finite, t()};

}  // namespace

Parsed of_string(std::string_view text) {
  if (text.empty()) return finite(t(0));
  if (text == "inf" || text == "+inf" || text == "-inf" || text == "undef") return non_finite;

  bool negative = false;
  std::string_view rest = text;
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }

  // The sign was taken off above and both sides must be plain digits, so "-3/4" is read but "3/-4"
  // and "/4" are invalid.
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    std::string_view numerator = rest.substr(0, slash);
    std::string_view denominator = rest.substr(slash + 1);
    if (!all_digits(numerator) || !all_digits(denominator)) return invalid;
    mpz_class n = integer_of_digits(numerator);
    mpz_class d = integer_of_digits(denominator);
    // Must come before the rational is reduced, since GMP treats a zero denominator there as a
    // division by zero.
    if (d == 0) return non_finite;
    if (negative) n = -n;
    return finite(t(n, d));
  }

  // Decimal: digits, an optional fraction, an optional exponent; at least one digit.
  std::size_t i = 0;
  while (i < rest.size() && is_digit(rest[i])) ++i;
  std::string_view whole = rest.substr(0, i);
  std::string_view fraction;
  if (i < rest.size() && rest[i] == '.') {
    std::size_t start = ++i;
    while (i < rest.size() && is_digit(rest[i])) ++i;
    fraction = rest.substr(start, i - start);
  }
  if (whole.empty() && fraction.empty()) return invalid;
  long exponent = 0;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    std::string_view e = rest.substr(i + 1);
    bool negative_exponent = false;
    if (!e.empty() && (e.front() == '+' || e.front() == '-')) {
      negative_exponent = e.front() == '-';
      e.remove_prefix(1);
    }
    // from_chars takes a minus sign of its own, so without this check "1e+-5" would pass as an
    // exponent.
    if (!all_digits(e)) return invalid;
    auto [end, error] = std::from_chars(e.data(), e.data() + e.size(), exponent);
    // The limit applies before the sign does, so 1e-1000 is the smallest power accepted just as
    // 1e1000 is the largest.
    if (error != std::errc() || end != e.data() + e.size() || exponent > max_exponent) return invalid;
    if (negative_exponent) exponent = -exponent;
    i = rest.size();
  }
  if (i != rest.size()) return invalid;

  mpz_class digits = integer_of_digits(std::string(whole) + std::string(fraction));
  if (negative) digits = -digits;
  // The digits are read as one integer and the point becomes part of the exponent: "-1.25E-2"
  // gives -125 and scale -2 - 2 = -4, so -125/10000, reduced to -1/80.
  long scale = exponent - static_cast<long>(fraction.size());
  if (scale >= 0) return finite(t(digits * power_of_ten(static_cast<unsigned long>(scale))));
  return finite(t(digits, power_of_ten(static_cast<unsigned long>(-scale))));
}

std::string_view format(const t& q, std::string& buffer) {
  if (mpz_fits_slong_p(q.get_num_mpz_t()) != 0 && mpz_fits_slong_p(q.get_den_mpz_t()) != 0) {
    // The longest result here is 40 characters: 20 for a signed numerator, the slash, and 19 for
    // the denominator.
    buffer.resize(48);
    char* end = std::to_chars(buffer.data(), buffer.data() + 24, mpz_get_si(q.get_num_mpz_t())).ptr;
    if (mpz_cmp_ui(q.get_den_mpz_t(), 1) != 0) {
      *end++ = '/';
      end = std::to_chars(end, buffer.data() + buffer.size(), mpz_get_si(q.get_den_mpz_t())).ptr;
    }
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  }
  // The three extra bytes are for the sign, the slash and the terminating zero that ends the
  // returned view.
  buffer.resize(mpz_sizeinbase(q.get_num_mpz_t(), 10) + mpz_sizeinbase(q.get_den_mpz_t(), 10) + 3);
  mpq_get_str(buffer.data(), 10, q.get_mpq_t());
  return std::string_view(buffer.data());
}

std::string to_string(const t& q) {
  if (q.get_den() == 1) return q.get_num().get_str();
  return q.get_num().get_str() + "/" + q.get_den().get_str();
}

// The first pass grows the scale to the least common multiple, the second multiplies the
// numerators. For 1/4 and 5/6 the scale goes 1, 4, 12, the factors are 3 and 2, and the numerators
// become 3 and 10.
std::optional<Over_common_denominator> Over_common_denominator::of(const std::vector<Compact>& values) {
  Over_common_denominator s;
  // Small denominators known to divide the scale: the scale only grows by whole factors, so
  // one that divides it once always does, and the division is not made again.
  std::uint32_t dividing = 0;
  for (const Compact& c : values) {
    // Zero is Compact's mark for a value too large for machine words.
    if (c.denominator == 0) return std::nullopt;
    const bool small = c.denominator > 0 && c.denominator < 32;
    if (c.denominator == 1 || (small && (dividing >> c.denominator & 1) != 0)) continue;
    if (s.scale % c.denominator != 0) {
      if (__builtin_mul_overflow(s.scale, c.denominator / std::gcd(s.scale, c.denominator), &s.scale)) return std::nullopt;
    }
    if (small) dividing |= std::uint32_t{1} << c.denominator;
  }
  std::int64_t factors[16] = {};  // scale / denominator, for small denominators
  s.numerators.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Compact& c = values[i];
    std::int64_t factor = 0;
    if (c.denominator < 16) {
      std::int64_t& known = factors[c.denominator];
      // Zero can stand for "not worked out yet" because the scale is a multiple of the
      // denominator, so a real factor is at least 1.
      if (known == 0) known = s.scale / c.denominator;
      factor = known;
    } else {
      factor = s.scale / c.denominator;
    }
    if (__builtin_mul_overflow(c.numerator, factor, &s.numerators[i])) return std::nullopt;
  }
  return s;
}

}  // namespace Vannic::Exact
