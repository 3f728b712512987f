/*
 * Reads signed decimal texts into GMP integers and measures integers in bits.
 */
#include "ExactValues/BigInteger.hpp"

#include <string>

namespace BigInteger {

std::optional<mpz_class> decimalInteger(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  // GMP gets the digits alone and the sign is applied afterwards, so "-0" gives 0.
  mpz_class value(std::string(text.substr(i)), 10);
  if (text[0] == '-') value = -value;
  return value;
}

// mpz_sizeinbase returns 1 for zero, hence the separate case.
long bitLength(const mpz_class& z) { return sgn(z) == 0 ? 0 : static_cast<long>(mpz_sizeinbase(z.get_mpz_t(), 2)); }

}  // namespace BigInteger
