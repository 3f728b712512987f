/*
 * Reads, normalises and prints decimals of the form significand times a power of ten, using GMP
 * integers. Parsing collects the digits without their point and counts its position into the
 * exponent, then strips trailing zeros. Equality relies on that normal form, so code that sets the
 * fields directly must already have reached it. The conversions to integer, text and double start
 * from the two fields and leave them unchanged.
 */
#include "Engine/ExactDecimal.hpp"

#include <cstdlib>
#include <limits>
#include <locale.h>

namespace zelvora {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale() {
  // Created once and kept for the life of the process. It makes nearestDouble() read numbers the
  // same way whatever locale the process has set.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

} // namespace

ExactDecimal::ExactDecimal(mpz_class significand, std::int32_t exponent)
    : significand_(std::move(significand)), exponent_(exponent) {
  normalize();
}

void ExactDecimal::normalize() {
  // Zero must leave here: it is divisible by ten forever, so the loop below would not end.
  // Otherwise 1500 with exponent -3 becomes 15 with exponent -1.
  if (sgn(significand_) == 0) {
    exponent_ = 0;
    return;
  }
  while (mpz_divisible_ui_p(significand_.get_mpz_t(), 10) != 0) {
    mpz_divexact_ui(significand_.get_mpz_t(), significand_.get_mpz_t(), 10);
    ++exponent_;
  }
}

std::optional<ExactDecimal> ExactDecimal::fromText(std::string_view text) {
  std::size_t index = 0;
  const bool negative = index < text.size() && text[index] == '-';
  if (negative) ++index;

  // Holds the integer and fraction digits in one run. For -12.50e1 it is "1250" with exponent -2 +
  // 1 = -1; stripping the zero gives 125 with exponent 0, so the result is -125.
  std::string digits;
  const std::size_t integerStart = index;
  while (index < text.size() && isDigit(text[index])) digits.push_back(text[index++]);
  const std::size_t integerLength = index - integerStart;
  // JSON needs a digit before the point and allows no leading zero, so ".5" and "01" are refused
  // while "0.5" passes.
  if (integerLength == 0 || (integerLength > 1 && text[integerStart] == '0')) return std::nullopt;

  std::int64_t exponent = 0;
  if (index < text.size() && text[index] == '.') {
    ++index;
    const std::size_t fractionStart = index;
    while (index < text.size() && isDigit(text[index])) digits.push_back(text[index++]);
    if (index == fractionStart) return std::nullopt;
    exponent -= static_cast<std::int64_t>(index - fractionStart);
  }

  bool exponentTooLarge = false;
  if (index < text.size() && (text[index] == 'e' || text[index] == 'E')) {
    ++index;
    bool exponentNegative = false;
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) exponentNegative = text[index++] == '-';
    const std::size_t exponentStart = index;
    std::int64_t written = 0;
    while (index < text.size() && isDigit(text[index])) {
      // Accumulation stops at a billion, which keeps written below ten billion and far from
      // overflow. Further digits are still consumed, so that malformed text after them is noticed.
      if (written < 1'000'000'000) written = written * 10 + (text[index] - '0');
      else exponentTooLarge = true;
      ++index;
    }
    if (index == exponentStart) return std::nullopt;
    exponent += exponentNegative ? -written : written;
  }
  if (index != text.size()) return std::nullopt;

  mpz_class significand(digits, 10);
  if (negative) significand = -significand;
  // Zero returns before the bound is checked, so 0e99999 is accepted, and -0 loses its sign.
  if (sgn(significand) == 0) return ExactDecimal();

  // Trailing zeros move into the exponent before the bound is checked, so 1000e-4100 is fine.
  while (mpz_divisible_ui_p(significand.get_mpz_t(), 10) != 0) {
    mpz_divexact_ui(significand.get_mpz_t(), significand.get_mpz_t(), 10);
    ++exponent;
  }
  if (exponentTooLarge || exponent > maximumExponentMagnitude || exponent < -maximumExponentMagnitude)
    return std::nullopt;
  ExactDecimal result;
  // The loop above has already produced the normal form, so the fields are set without
  // normalize().
  result.significand_ = std::move(significand);
  result.exponent_ = static_cast<std::int32_t>(exponent);
  return result;
}

std::optional<std::int64_t> ExactDecimal::int64Value() const {
  if (!isWhole()) return std::nullopt;
  // The significand is not zero when the exponent is positive, so 10^20 or more cannot fit.
  // Leaving early avoids computing a large power; 10^19 is left to the fit check below.
  if (exponent_ > 19) return std::nullopt;
  mpz_class value = significand_;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(exponent_));
  value *= scale;
  static_assert(sizeof(long) == sizeof(std::int64_t));
  if (!value.fits_slong_p()) return std::nullopt;
  return static_cast<std::int64_t>(value.get_si());
}

std::string ExactDecimal::plainText() const {
  const bool negative = sgn(significand_) < 0;
  mpz_class magnitude = abs(significand_);
  std::string digits = magnitude.get_str(10);
  std::string text = negative ? "-" : "";
  if (exponent_ >= 0) {
    text += digits;
    if (sgn(magnitude) != 0) text.append(static_cast<std::size_t>(exponent_), '0');
    return text;
  }
  // Widened before the sign changes, because the smallest 32-bit exponent has no positive
  // counterpart in 32 bits.
  const auto fractionLength = static_cast<std::size_t>(-static_cast<std::int64_t>(exponent_));
  // No digits are left for the integer part: 5 with exponent -3 gets two zeros of padding and
  // becomes "0.005". In the other branch 1234 with exponent -2 splits into "12.34".
  if (digits.size() <= fractionLength) {
    text += "0.";
    text.append(fractionLength - digits.size(), '0');
    text += digits;
  } else {
    text += digits.substr(0, digits.size() - fractionLength);
    text += '.';
    text += digits.substr(digits.size() - fractionLength);
  }
  return text;
}

double ExactDecimal::nearestDouble() const {
  // The exponent form keeps the text short, as in "15e-1" for 1.5. A value beyond the range of a
  // double, such as 1e400, comes back as infinity.
  const std::string text = significand_.get_str(10) + "e" + std::to_string(exponent_);
  return strtod_l(text.c_str(), nullptr, cLocale());
}

} // namespace zelvora
