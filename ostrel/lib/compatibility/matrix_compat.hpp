#pragma once
// The matrix operations on exact rational matrices given directly as arguments: a power with
// progress reports, one row as a starting distribution, one step and k steps of a distribution.

#include <optional>
#include <string>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/exact_matrix.hpp"

namespace Matrix_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(Callback_runtime::t& runtime, const std::string& name, const arguments& args);

Canonical_value::t power(Callback_runtime::t& runtime, const arguments& args);
Canonical_value::t extract(const arguments& args);
Canonical_value::t advance(const arguments& args);
Canonical_value::t evolve(const arguments& args);

// A Rational, or an Object whose first `numerator` and `denominator` fields are Bigints with a
// positive denominator (normalised); nothing for anything else.
std::optional<Exact_rational::t> rational_entry(const Canonical_value::t& v);
// Every item read by `rational_entry`; the first that is not one raises TypeError `message`.
Exact_matrix::row rational_entries(const std::vector<Canonical_value::t>& items, const std::string& message);

Exact_matrix::t square_matrix_with_message(const Canonical_value::t& v, const std::string& message);
Exact_matrix::t square_matrix(const Canonical_value::t& v);
Exact_matrix::row distribution(const Canonical_value::t& v, std::size_t n);
mpz_class safe_nonnegative_integer(const Canonical_value::t& v, const std::string& message);
void stochastic(const Exact_matrix::t& m);
void valid_distribution(std::size_t n, const Exact_matrix::row& v);
// The progress function of the power: the callback attached at argument 2, or none.
Exact_matrix::progress_callback callback(const Callback_runtime::t& runtime, const arguments& args);
Canonical_value::t number_value(double x);
Canonical_value::t array_of_rationals(const std::vector<Exact_rational::t>& v);
Canonical_value::t matrix_value(const Exact_matrix::t& m);
Canonical_value::t proven_matrix_value(const Exact_backend::proven_matrix& m);

}  // namespace Matrix_compat
