/*
 * Keeps a GMP rational in canonical form and reads or prints it. The two-part constructor
 * normalises; arithmetic wraps its results through fromCanonical without a check, because GMP
 * returns canonical results for canonical operands. Equality, hashing, the denominator test in
 * description and the rounding in decimalText rest on that form. parseWeight checks the shape of a
 * text first and converts it afterwards, so bad input comes back as a result and not as an
 * exception.
 */
#include "ExactValues/ExactRational.hpp"

#include <cmath>

#include "ExactValues/AsciiDigit.hpp"
#include "ExactValues/BigInteger.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace {

using BigInteger::bitLength;
using BigInteger::decimalInteger;


// (k, m) with |x| ≈ m·2^k: the top 53 bits of |x|, low bits dropped; m carries the sign.
std::pair<long, double> scaledParts(const mpz_class& x) {
  if (sgn(x) == 0) return {0, 0.0};
  // Numbers of up to 53 bits keep k = 0 and lose nothing; a 60-bit one is shifted by 7.
  const long k = std::max(0L, bitLength(x) - 53);
  const mpz_class shifted = abs(x) >> k;
  const double m = shifted.get_d();  // below 2^53: exact
  return {k, sgn(x) < 0 ? -m : m};
}

mpz_class powerOfTen(unsigned long exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent);
  return result;
}

}  // namespace

const char* ExactRational::Failure::what() const noexcept {
  switch (case_) {
    case Case::invalidInteger: return "invalidInteger";
    case Case::zeroDenominator: return "zeroDenominator";
    case Case::divisionByZero: return "divisionByZero";
  }
  return "ExactRational.Failure";
}

ExactRational::ExactRational(const mpz_class& numerator, const mpz_class& denominator) {
  // Must come first, as GMP's canonicalize divides by zero on a zero denominator. For other input
  // canonicalize reduces and moves the sign up: 6/-4 becomes -3/2.
  if (sgn(denominator) == 0) throw Failure(Failure::Case::zeroDenominator);
  q_ = mpq_class(numerator, denominator);
  q_.canonicalize();
}

ExactRational ExactRational::fromTexts(std::string_view numeratorText, std::string_view denominatorText) {
  const auto n = decimalInteger(numeratorText);
  if (!n) throw Failure(Failure::Case::invalidInteger);
  const auto d = decimalInteger(denominatorText);
  if (!d) throw Failure(Failure::Case::invalidInteger);
  return ExactRational(*n, *d);
}

// Takes the caller's word for the form: with 2/4 inside, the value would compare unequal to 1/2
// and print as "2/4".
ExactRational ExactRational::fromCanonical(mpq_class q) {
  ExactRational r;
  r.q_ = std::move(q);
  return r;
}

const ExactRational& ExactRational::zero() {
  static const ExactRational value;
  return value;
}

const ExactRational& ExactRational::one() {
  static const ExactRational value = integer(1);
  return value;
}

ExactRational ExactRational::dividing(const ExactRational& divisor) const {
  if (divisor.isZero()) throw Failure(Failure::Case::divisionByZero);
  return fromCanonical(q_ / divisor.q_);
}

bool ExactRational::isProbability() const { return sgn(q_) >= 0 && cmp(q_, 1) <= 0; }

std::string ExactRational::description() const {
  if (denominator() == 1) return numerator().get_str();
  return numerator().get_str() + "/" + denominator().get_str();
}

std::size_t ExactRational::hashValue() const {
  std::size_t h = 0xcbf29ce484222325ull;
  const auto feed = [&h](const mpz_class& z) {
    const mpz_srcptr p = z.get_mpz_t();
    // The limb count carries the sign, so 1/2 and -1/2 feed different data.
    h = (h ^ static_cast<std::size_t>(p->_mp_size)) * 0x100000001b3ull;
    const std::size_t limbs = mpz_size(p);
    for (std::size_t i = 0; i < limbs; ++i) h = (h ^ static_cast<std::size_t>(mpz_getlimbn(p, i))) * 0x100000001b3ull;
  };
  feed(numerator());
  feed(denominator());
  return h;
}

double ExactRational::doubleValue() const {
  // The C-locale reading of each decimal text is correctly rounded, unlike mpz_get_d.
  const double n = *CLocaleNumber::parseDouble(numerator().get_str());
  const double d = *CLocaleNumber::parseDouble(denominator().get_str());
  // Either reading may overflow, and infinity over infinity is NaN; such values go through
  // scaledParts.
  if (std::isfinite(n) && std::isfinite(d)) return n / d;
  const auto [kn, mn] = scaledParts(numerator());
  const auto [kd, md] = scaledParts(denominator());
  // Subtracting the shifts before exp2 lets them cancel: for (2^2000+1)/2^2000 both are 1948 and
  // both mantissas 2^52, giving 1.
  return (mn / md) * std::exp2(static_cast<double>(kn - kd));
}

std::string ExactRational::decimalText(int digits) const {
  const unsigned long f = static_cast<unsigned long>(std::max(digits, 0));
  const mpz_class scale = powerOfTen(f);
  const mpz_class scaled = abs(numerator()) * scale;
  mpz_class q, r;
  mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), scaled.get_mpz_t(), denominator().get_mpz_t());
  // The division works on the magnitude, so halves move away from zero: -1/8 with 2 digits gives
  // 100/8 = 12 remainder 4, rounds to 13 and prints "-0.13".
  if (2 * r >= denominator()) q += 1;
  std::string text = sgn(numerator()) < 0 ? "-" : "";
  if (f == 0) return text + q.get_str();
  mpz_class whole, fraction;
  mpz_tdiv_qr(whole.get_mpz_t(), fraction.get_mpz_t(), q.get_mpz_t(), scale.get_mpz_t());
  std::string fractionText = fraction.get_str();
  text += whole.get_str();
  text += '.';
  // Restores the zeros that get_str drops: 1/20 with 2 digits has fraction 5, printed "0.05". The
  // fraction is below 10^f, so its text is at most f long and the count cannot wrap.
  text.append(f - fractionText.size(), '0');
  text += fractionText;
  return text;
}

namespace {

// "^[+-]?[0-9]+/[+]?[0-9]+$"
bool isFractionWeight(std::string_view t) {
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view left = t.substr(0, slash), right = t.substr(slash + 1);
  if (!left.empty() && (left[0] == '+' || left[0] == '-')) left.remove_prefix(1);
  if (!right.empty() && right[0] == '+') right.remove_prefix(1);
  const auto allDigits = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (!isAsciiDigit(c)) return false;
    return true;
  };
  return allDigits(left) && allDigits(right);
}

// "^[+-]?(?:[0-9]+|[0-9]*[.][0-9]+)$"
bool isDecimalWeight(std::string_view t) {
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  const std::size_t point = t.find('.');
  const std::string_view whole = t.substr(0, point);
  for (char c : whole)
    if (!isAsciiDigit(c)) return false;
  // "5" and ".5" pass; "5." and a bare sign do not.
  if (point == std::string_view::npos) return !whole.empty();
  const std::string_view fraction = t.substr(point + 1);
  if (fraction.empty()) return false;
  for (char c : fraction)
    if (!isAsciiDigit(c)) return false;
  return true;
}

}  // namespace

ExactRational::ParsedWeight ExactRational::parseWeight(std::optional<std::string_view> text) {
  const std::string t = trimmingWhitespace(text.value_or("0"));
  if (t.empty()) return {false, zero(), ""};
  if (isFractionWeight(t)) {
    const std::size_t slash = t.find('/');
    const mpz_class n = *decimalInteger(std::string_view(t).substr(0, slash));
    const mpz_class d = *decimalInteger(std::string_view(t).substr(slash + 1));
    // Answered here because the constructor below would throw.
    if (sgn(d) == 0) return {false, zero(), t};
    const ExactRational r(n, d);
    // An out-of-range fraction still hands back its value: "3/2" gives ok = false with 3/2. The
    // shown text is reduced, "2/4" to "1/2".
    return {r.isProbability(), r, r.description()};
  }
  if (isDecimalWeight(t)) {
    std::string_view rest = t;
    const bool negative = rest[0] == '-';
    if (rest[0] == '+' || rest[0] == '-') rest.remove_prefix(1);
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    // "-.25" becomes the digits "025", then -25 over 100, which is -1/4 and not ok.
    const std::string digits = std::string(whole.empty() ? "0" : whole) + std::string(fraction);
    mpz_class n(digits, 10);
    if (negative) n = -n;
    const ExactRational r(n, powerOfTen(fraction.size()));
    // Unlike a fraction, a decimal keeps its trimmed text as typed: "0.50" stays "0.50".
    return {r.isProbability(), r, t};
  }
  return {false, zero(), t};
}
