#pragma once
// Compact display forms of exact rationals: small prime-power and prime-factor denominators,
// reciprocal prime powers, a simpler nearby rational plus a correction, the rounding-to-zero test
// and scientific-notation parts.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "foundation/exact_rational.hpp"

namespace Format_compat {

using arguments = std::vector<Canonical_value::t>;
using pair = std::pair<mpz_class, mpz_class>;     // numerator, denominator as given
using prime_power = std::pair<long, long>;        // p, k >= 2

// Largest number of significant digits a scientific-notation request may ask for.
inline constexpr long max_significant_digits = 100000;

Canonical_value::t invoke(const std::string& name, const arguments& args);

const std::vector<long>& primes();
pair rational(const Canonical_value::t& v);
pair rational_numerator_reader(const Canonical_value::t& v);
std::optional<prime_power> compact_power(const mpz_class& d);
Canonical_value::t compact_power_value(const pair& q);
Canonical_value::t compact_factors(const pair& q);
Canonical_value::t reciprocal(const Canonical_value::t& v);
Canonical_value::t number(long n);

struct options {
  bool allow_zero_anchor = true;
  std::optional<Canonical_value::t> correction_places;
  bool prefer_first_qualified_anchor = false;
};
options nearby_options(const Canonical_value::t& o);
Canonical_value::t nearby(const pair& q, const Canonical_value::t& options_value);
std::string plain_text(const std::optional<prime_power>& power, const Exact_rational::t& r);
bool correction_rounds_to_zero(const mpz_class& num, const mpz_class& den, long long places);
Canonical_value::t rounds_zero(const Canonical_value::t& value, const Canonical_value::t& places);
long long significant_digits(const Canonical_value::t& v);
Canonical_value::t scientific(const Canonical_value::t& value, const Canonical_value::t& digits);
Compat_safe_integer::t integer_argument(const std::string& message, const Canonical_value::t& v);

}  // namespace Format_compat
