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

// The fixed-point text of m·2^e (m < 2^53, -126 <= e < 0) with f <= 18 fraction digits: the exact
// quotient m·10^f / 2^-e, rounded half up, in 128-bit integers (m·10^f < 2^113). Every probability
// the views show takes this path; the general one below takes the rest.
std::string smallFixedText(bool negative, std::uint64_t m, int e, unsigned f) {
  using Wide = unsigned __int128;
  std::uint64_t scale = 1;
  for (unsigned k = 0; k < f; ++k) scale *= 10;
  const unsigned shift = static_cast<unsigned>(-e);
  const Wide n = static_cast<Wide>(m) * scale;
  Wide q = n >> shift;
  if (n - (q << shift) >= Wide{1} << (shift - 1)) q += 1;
  std::string text = negative ? "-" : "";
  const auto whole = static_cast<std::uint64_t>(q / scale);
  text += std::to_string(whole);
  if (f == 0) return text;
  const std::string fraction = std::to_string(static_cast<std::uint64_t>(q % scale));
  text += '.';
  text.append(f - fraction.size(), '0');
  text += fraction;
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
  const std::uint64_t mantissa = biased == 0 ? fractionBits : fractionBits | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  if (f <= 18 && e < 0) {
    // Below 2^-74 every text of at most 18 digits is zero.
    if (e < -126) return smallFixedText(x < 0, 0, -1, f);
    return smallFixedText(x < 0, mantissa, e, f);
  }
  const mpz_class m(static_cast<unsigned long>(mantissa));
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
