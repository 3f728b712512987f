#include "ExactValues/ToFixedString.hpp"

#include <gmpxx.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "Text/CLocaleNumber.hpp"

namespace {

// ECMA-262 Number::toString for |x| >= 1e21: always the exponent form.
std::string largeMagnitudeText(double x) {
  const CLocaleNumber::ShortestDecimal d = CLocaleNumber::shortestDecimal(x);
  std::string text = std::signbit(x) ? "-" : "";
  text += d.digits[0];
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  text += "e+" + std::to_string(d.exponent);
  return text;
}

}  // namespace

std::string toFixedString(double x, int digits) {
  if (!std::isfinite(x)) return "0.00";
  if (std::fabs(x) >= 1e21) return largeMagnitudeText(x);
  const unsigned long f = static_cast<unsigned long>(digits < 0 ? 0 : digits);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t fractionBits = bits & ((std::uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  mpz_class m;
  int e;
  if (biased == 0) {
    m = mpz_class(static_cast<unsigned long>(fractionBits));
    e = -1074;
  } else {
    m = mpz_class(static_cast<unsigned long>(fractionBits | (std::uint64_t{1} << 52)));
    e = biased - 1075;
  }
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, f);
  mpz_class n = m * scale, d = 1;
  if (e < 0)
    d <<= static_cast<mp_bitcnt_t>(-e);
  else
    n <<= static_cast<mp_bitcnt_t>(e);
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
  if (2 * r >= d) q += 1;
  std::string text = x < 0 ? "-" : "";
  if (f == 0) return text + q.get_str();
  mpz_class whole, fraction;
  mpz_tdiv_qr(whole.get_mpz_t(), fraction.get_mpz_t(), q.get_mpz_t(), scale.get_mpz_t());
  const std::string fractionText = fraction.get_str();
  text += whole.get_str() + "." + std::string(f - fractionText.size(), '0') + fractionText;
  return text;
}
