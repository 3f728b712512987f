#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace zelvora {

// An exact decimal number: significand times ten to the power exponent. The value is kept in
// one normal form (no trailing zeros in the significand, zero as 0 with exponent 0), so two
// decimals are equal exactly when their fields are, and 1.5 equals 1.50.
class ExactDecimal {
public:
  // Powers of ten beyond this bound are refused, so the plain text of a value stays small.
  static constexpr std::int32_t maximumExponentMagnitude = 4096;

  ExactDecimal() = default;
  ExactDecimal(mpz_class significand, std::int32_t exponent);

  // Reads a JSON number text (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?) exactly. Gives
  // nothing for any other text and for values whose power of ten lies outside the bound.
  static std::optional<ExactDecimal> fromText(std::string_view text);

  const mpz_class& significand() const { return significand_; }
  std::int32_t exponent() const { return exponent_; }

  bool isZero() const { return sgn(significand_) == 0; }
  bool isWhole() const { return exponent_ >= 0; }

  // The value as a signed 64-bit integer when it is whole and fits, nothing otherwise.
  std::optional<std::int64_t> int64Value() const;

  // Plain decimal text: digits, a point only when there is a fraction, never an exponent.
  std::string plainText() const;

  // The nearest double, as a C-locale string-to-double conversion reads the value.
  double nearestDouble() const;

  friend bool operator==(const ExactDecimal& lhs, const ExactDecimal& rhs) {
    return lhs.exponent_ == rhs.exponent_ && lhs.significand_ == rhs.significand_;
  }

private:
  void normalize();

  mpz_class significand_{0};
  std::int32_t exponent_ = 0;
};

} // namespace zelvora
