#pragma once
// Small helpers over GMP integers shared by the exact readers.

#include <gmpxx.h>

#include <optional>
#include <string_view>

namespace BigInteger {

// An optional sign ("+" or "-") followed by ASCII digits, nothing else; an empty digit run is
// refused.
std::optional<mpz_class> decimalInteger(std::string_view text);

// The number of bits needed to write |z|; 0 for zero.
long bitLength(const mpz_class& z);

}  // namespace BigInteger
