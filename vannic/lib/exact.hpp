#pragma once
// Exact rational numbers as they cross the protocol: read from text (integers, fractions,
// decimals with exponents) and written in canonical form ("0", "7", "-5/2").

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vannic::Exact {

// Always canonical: reduced, denominator positive.
using t = mpq_class;

struct Parsed {
  enum class Kind { finite, non_finite, invalid };
  Kind kind = Kind::invalid;
  t value;  // meaningful when finite
};

// Largest decimal exponent accepted ("1e1000"): a few bytes of text must not turn into an
// arbitrarily large number.
inline constexpr long max_exponent = 1000;

// Reads "7", "-3", "+2", "3/4", "-6/8", "2.5", ".5", "1e3", "-1.25E-2"; the empty text is zero.
// "inf", "+inf", "-inf", "undef" and a zero denominator ("1/0", "0/0") are non-finite.
Parsed of_string(std::string_view text);

// "0", "-3", "5/2".
std::string to_string(const t& q);

// The same text made in `buffer`, which is reused from call to call.
std::string_view format(const t& q, std::string& buffer);

// The text as a string token of a JSON handler (the compact writer or a document being built).
template <class Handler>
void write(Handler& handler, const t& q) {
  thread_local std::string buffer;
  const std::string_view text = format(q, buffer);
  handler.String(text.data(), static_cast<unsigned>(text.size()), true);
}

// The integer in one machine word, when it fits; read without a call into the library.
inline bool word(mpz_srcptr z, std::int64_t& out) {
  static_assert(GMP_NUMB_BITS == 64, "a limb is a machine word");
  if (mpz_size(z) > 1) return false;
  const mp_limb_t limb = mpz_getlimbn(z, 0);
  const bool negative = mpz_sgn(z) < 0;
  if (limb > static_cast<mp_limb_t>(INT64_MAX) + (negative ? 1 : 0)) return false;
  out = static_cast<std::int64_t>(negative ? 0 - limb : limb);
  return true;
}

// A value to compare many times, as in a sort or a priority queue: numerator and denominator
// kept in machine words when both fit, so that a comparison reads no limbs through pointers;
// otherwise the value itself, pointed at (which must outlive this).
struct Compact {
  std::int64_t numerator = 0, denominator = 0;  // denominator 0: too large, see `value`
  const t* value = nullptr;

  static Compact of(const t& q) {
    Compact c;
    c.value = &q;
    if (!word(q.get_num_mpz_t(), c.numerator) || !word(q.get_den_mpz_t(), c.denominator)) c.numerator = c.denominator = 0;
    return c;
  }
  // Negative, zero or positive as a < b, a = b, a > b; exact.
  friend int compare(const Compact& a, const Compact& b) {
    if (a.denominator != 0 && b.denominator != 0) {
      const __int128 left = static_cast<__int128>(a.numerator) * b.denominator;
      const __int128 right = static_cast<__int128>(b.numerator) * a.denominator;
      return left < right ? -1 : left > right ? 1 : 0;
    }
    return cmp(*a.value, *b.value);
  }
};

// Values as integers over one common denominator, `scale` (the least common multiple of
// theirs): each value times the scale. Integer comparisons of the numerators then order the
// values exactly.
struct Over_common_denominator {
  std::int64_t scale = 1;
  std::vector<std::int64_t> numerators;

  // Empty when a value, the scale or a value times it leaves a machine word.
  static std::optional<Over_common_denominator> of(const std::vector<Compact>& values);
};

// The text as a value of Json::Sax::object.
template <class Handler>
auto value(Handler& handler, const t& q) {
  return [&handler, &q] { write(handler, q); };
}

}  // namespace Vannic::Exact
