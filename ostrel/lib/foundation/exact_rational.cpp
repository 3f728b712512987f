/*
 * Builds, compares and converts exact rationals, keeping the normal form that the type relies on.
 * An arbitrary numerator and denominator are reduced in make, which make_exn also goes through;
 * the other constructions wrap integers or results of GMP arithmetic, already canonical, and skip
 * that step. The conversions to double treat numerator and denominator separately, cutting each to
 * 53 bits.
 */
#include "foundation/exact_rational.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/invalid_argument.hpp"

namespace Exact_rational {

Result::t<t, Result::No_payload> make(const mpz_class& numerator, const mpz_class& denominator) {
  // Must come before canonicalize, which divides by zero on a zero denominator.
  if (sgn(denominator) == 0) return Result::error();
  mpq_class q(numerator, denominator);
  q.canonicalize();
  return t::of_canonical(std::move(q));
}

t make_exn(const mpz_class& numerator, const mpz_class& denominator) {
  auto r = make(numerator, denominator);
  if (!r) throw Invalid_argument("Exact_rational.make_exn: zero denominator");
  return std::move(r).value();
}

const t& zero() {
  static const t value;
  return value;
}

const t& one() {
  static const t value = t::of_canonical(mpq_class(1));
  return value;
}

std::optional<t> div(const t& a, const t& b) {
  if (is_zero(b)) return std::nullopt;
  return t::of_canonical(a.gmp() / b.gmp());
}

int compare(const t& a, const t& b) {
  int c = cmp(a.gmp(), b.gmp());
  // GMP promises only the sign of cmp, so it is reduced to -1, 0 or 1.
  return (c > 0) - (c < 0);
}

t sum(std::span<const t> values) {
  mpq_class total;
  for (const t& v : values) total += v.gmp();
  return t::of_canonical(std::move(total));
}

t of_integer(const mpz_class& z) { return t::of_canonical(mpq_class(z)); }

std::optional<mpz_class> to_z_exact(const t& q) {
  if (q.den() != 1) return std::nullopt;
  return q.num();
}

long bit_length(const mpz_class& z) {
  return sgn(z) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(z.get_mpz_t(), 2));
}

double integer_to_double_nearest(const mpz_class& z) {
  long bits = bit_length(z);
  if (bits <= 53) return z.get_d();  // exact
  mpz_class a = abs(z);
  long shift = bits - 53;
  mpz_class m = a >> shift;
  bool half = mpz_tstbit(a.get_mpz_t(), shift - 1) != 0;
  bool sticky = mpz_scan1(a.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(shift - 1);
  // A tie goes to the even m: 2^53+1 gives m = 2^52 with only the half bit set and stays at 2^53,
  // while 2^53+3 gives the odd m = 2^52+1 and rounds up to 2^53+4.
  if (half && (sticky || mpz_odd_p(m.get_mpz_t()))) m += 1;
  // The cap keeps the shift inside int; m is at least 2^52, so a capped shift still yields
  // infinity.
  double magnitude = std::ldexp(m.get_d(), static_cast<int>(std::min(shift, 4096L)));
  return sgn(z) < 0 ? -magnitude : magnitude;
}

std::pair<double, long> finite_mantissa_and_exponent(const mpz_class& z) {
  if (sgn(z) == 0) return {0.0, 0};
  mpz_class a = abs(z);
  long s = std::max(0L, bit_length(a) - 53);
  double m = mpz_class(a >> s).get_d();
  return {sgn(z) < 0 ? -m : m, s};
}

double to_float_compat(const t& q) {
  double n = integer_to_double_nearest(q.num());
  double d = integer_to_double_nearest(q.den());
  // Infinity minus itself is NaN, so this holds only when both conversions are finite.
  if (n - n == 0 && d - d == 0) return n / d;
  auto [mn, en] = finite_mantissa_and_exponent(q.num());
  auto [md, ed] = finite_mantissa_and_exponent(q.den());
  long e = en - ed;
  // Keep the exponent inside int; anything this far out over- or underflows anyway.
  e = std::clamp(e, -100000L, 100000L);
  return std::ldexp(mn / md, static_cast<int>(e));
}

std::string to_weight_text(const t& q) {
  if (q.den() == 1) return q.num().get_str();
  return q.num().get_str() + "/" + q.den().get_str();
}

std::pair<long, long> max_component_bits(const t& q) {
  return {bit_length(q.num()), bit_length(q.den())};
}

}  // namespace Exact_rational
