#pragma once
// The weight operations: turning what a user typed into an exact rational, building rationals
// from integers, and small rational operations. Values of the wrong kind are converted or
// refused with the error names and texts of the application's own runtime.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "foundation/exact_rational.hpp"

namespace Weight_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(const std::string& name, const arguments& args);

// Conversions shared with other families.
std::string value_string(const Canonical_value::t& v);
std::string raw_to_string(const Canonical_value::t& v);
std::string trim(std::string_view s);
mpz_class z_of_string_compatible(const std::string& s);
mpz_class z_of_bigint_compatible(const Canonical_value::t& v);
mpz_class bigint_property(const char* property, const Canonical_value::t& v);
Exact_rational::t checked_rational(const mpz_class& n, const mpz_class& d);
Canonical_value::t make(const Canonical_value::t& a, const Canonical_value::t& b);

// The weight grammar; these never fail.
std::optional<mpz_class> parse_signed_integer(std::string_view s);
std::optional<std::pair<mpz_class, mpz_class>> parse_fraction(std::string_view s);
std::optional<std::pair<mpz_class, mpz_class>> parse_decimal(std::string_view s);
Canonical_value::t parse_weight(const Canonical_value::t& v);
std::pair<bool, Exact_rational::t> parse_weight_rational(const Canonical_value::t& v);

// Arithmetic on rational-like values (a Rational, or an Object with Bigint numerator and
// denominator fields taken as given).
Exact_rational::t add(const Canonical_value::t& a, const Canonical_value::t& b);
Exact_rational::t multiply(const Canonical_value::t& a, const Canonical_value::t& b);
int compare(const Canonical_value::t& a, const Canonical_value::t& b);

std::string format_label(const Canonical_value::t& v);
std::string to_fixed_2(double d);
Canonical_value::t rational_to_number(const Canonical_value::t& v);
double float_of_component(const Canonical_value::t& v);
Canonical_value::t number_value(double d);
std::string rational_text(const Canonical_value::t& v);
std::pair<Canonical_value::t, Canonical_value::t> raw_fields(const Canonical_value::t& v);
void require_count(const std::string& name, const arguments& args, std::size_t count);

}  // namespace Weight_compat
