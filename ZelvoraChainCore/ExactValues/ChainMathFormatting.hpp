#pragma once
// Display forms of exact values: spaced fractions, scientific form, prime-power denominators,
// nearby simple fractions, superscript exponents, LaTeX-safe text and the order of state names.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExactValues/ExactRational.hpp"

namespace ChainMathFormatting {

struct PrimePower {
  long base = 0;  // a prime below 100
  long exponent = 0;
  friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// value = anchor + direction × correction, correction > 0.
struct Nearby {
  ExactRational anchor;
  ExactRational correction;
  std::optional<PrimePower> correctionPower;
  int direction = 1;
};

// value ≈ coefficient × 10^exponent.
struct Scientific {
  std::string coefficient;
  long exponent = 0;
  friend bool operator==(const Scientific&, const Scientific&) = default;
};

// Parameter values count only when they are weights from 0 to 1; a formula that names a given
// parameter without such a value fails with "invalid_rational_parameter". Throws
// ExactExpression::Failure.
ExactRational evaluateExpression(std::string_view expression, const std::map<std::string, std::string>& parameterValues);

std::optional<std::vector<PrimePower>> denominatorPrimePower(const ExactRational& value);
std::optional<PrimePower> primePowerDenominator(const ExactRational& value);
std::optional<PrimePower> reciprocalPrimePower(const ExactRational& value);
bool isHiddenByRounding(const ExactRational& value, int digits);
Scientific scientific(const ExactRational& value, int significantDigits);
std::optional<Nearby> nearby(const ExactRational& value, bool zeroAnchor, int digits, bool skipRoundingTest,
                             bool firstMatch);
// "-3 / 4", "5".
std::string fractionText(const ExactRational& value);
std::string superscript(long value);
std::string escapeLaTeXText(std::string_view text);
// Negative, zero or positive, as a before, same as, or after b.
int compareStateNames(std::string_view a, std::string_view b);

}  // namespace ChainMathFormatting
