/*
 * Carries out the matrix operations that `invoke` selects by name: arguments are decoded to exact
 * rationals, checked, computed on and encoded again. Two kinds of refusal are kept apart: a wrong
 * shape or an entry that is not rational raises a TypeError, while a bad exponent, row index,
 * probability condition or an oversized result raises a RangeError. One step and k steps of a
 * distribution share `chain_and_distribution`, so both start from the same checks; the power
 * accepts any square rational matrix.
 */
#include "compatibility/matrix_compat.hpp"

#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "foundation/exact_size_limit.hpp"

namespace Matrix_compat {

namespace {

using Canonical_value::t;

constexpr const char* exponent_message = "Matrix exponent must be a nonnegative safe integer.";
constexpr const char* row_index_message = "Starting-state index must identify a matrix row.";
constexpr const char* distribution_message = "Distribution must contain one exact rational probability per matrix row.";

// Runs a computation whose exact result may outgrow the size bound; the bound is the caller's
// RangeError rather than an internal failure.
template <class F>
auto bounded(F&& compute) {
  // Only the size bound is translated; other exceptions, among them those a progress callback may
  // throw, pass through unchanged.
  try {
    return compute();
  } catch (const Exact_size_limit::exceeded& e) {
    Compat_error::raise_range(e.what());
  }
}

}  // namespace

std::optional<Exact_rational::t> rational_entry(const t& v) {
  if (auto q = v.as<Canonical_value::Rational>()) return q->value;
  if (!v.is<Canonical_value::Object>()) return std::nullopt;
  const t* num = Canonical_value::object_field("numerator", v);
  const t* den = Canonical_value::object_field("denominator", v);
  if (!num || !den) return std::nullopt;
  auto n = num->as<Canonical_value::Bigint>();
  auto d = den->as<Canonical_value::Bigint>();
  // The sign is tested before the fraction is made, so a zero or negative denominator gives
  // nothing instead of reaching `make_exn`. The numerator may have any sign: -2 over 4 is accepted
  // and normalised to -1/2, while 2 over -4 is not an entry.
  if (!n || !d || sgn(d->value) <= 0) return std::nullopt;
  return Exact_rational::make_exn(n->value, d->value);
}

Exact_matrix::row rational_entries(const std::vector<t>& items, const std::string& message) {
  Exact_matrix::row out;
  out.reserve(items.size());
  for (const t& entry : items) {
    auto q = rational_entry(entry);
    if (!q) Compat_error::raise_type(message);
    out.push_back(std::move(*q));
  }
  return out;
}

Exact_matrix::t square_matrix_with_message(const t& v, const std::string& message) {
  auto rows = v.as<Canonical_value::Array>();
  if (!rows) Compat_error::raise_type("Matrix must be an array.");
  // The number of rows fixes the length each row must have: three rows of two items are refused at
  // the first row, since 2 is not 3. An empty array skips the loop, and `of_square_array` decides
  // about it.
  std::size_t n = rows->items.size();
  Exact_matrix::rows out;
  out.reserve(n);
  for (const t& row : rows->items) {
    auto items = row.as<Canonical_value::Array>();
    if (!items || items->items.size() != n) Compat_error::raise_type(message);
    out.push_back(rational_entries(items->items, message));
  }
  auto m = Exact_matrix::of_square_array(out);
  if (!m) Compat_error::raise_type(message);
  return m.value();
}

Exact_matrix::t square_matrix(const t& v) {
  return square_matrix_with_message(v, "Matrix must be square and contain rational entries.");
}

// `n` is the order of the matrix the distribution belongs to. Only the length and the entry types
// are checked here; whether the entries form a probability distribution is left to
// `valid_distribution`.
Exact_matrix::row distribution(const t& v, std::size_t n) {
  auto items = v.as<Canonical_value::Array>();
  if (!items || items->items.size() != n) Compat_error::raise_type(distribution_message);
  return rational_entries(items->items, distribution_message);
}

// The exponent stays a big integer, the form in which the backend takes it.
mpz_class safe_nonnegative_integer(const t& v, const std::string& message) {
  auto k = Compat_safe_integer::nonnegative(v);
  if (!k) Compat_error::raise_range(message);
  return k->integer;
}

// A matrix that fails this is well formed but has the wrong values, hence a RangeError carrying
// the validator's own reason.
void stochastic(const Exact_matrix::t& m) {
  auto r = Exact_matrix::validate_stochastic(m);
  if (!r) Compat_error::raise_range(r.error());
}

void valid_distribution(std::size_t n, const Exact_matrix::row& v) {
  auto r = Exact_matrix::validate_distribution(n, v);
  if (!r) Compat_error::raise_range(r.error());
}

t number_value(double x) { return Canonical_value::number_of(x); }

Exact_matrix::progress_callback callback(const Callback_runtime::t& runtime, const arguments& args) {
  // The empty path means the callback is argument 2 itself, not a field inside it.
  if (auto found = Callback_runtime::find(runtime, 2, {})) {
    Callback_runtime::callback f = *found;
    return [f](double x) { f({number_value(x)}); };
  }
  // Without an attached callback, argument 2 may only be null or undefined; any other value raises
  // instead of being silently ignored.
  const t& given = Compat_dispatch::argument(args, 2);
  if (!given.is<Canonical_value::Null>() && !given.is<Canonical_value::Undefined>())
    Compat_error::raise_type("Matrix-power progress callback must be a function.");
  // An empty function stands for no progress reports.
  return {};
}

t array_of_rationals(const std::vector<Exact_rational::t>& v) {
  Canonical_value::Array out;
  out.items.reserve(v.size());
  for (const auto& q : v) out.items.push_back(Canonical_value::rational(q));
  return out;
}

t matrix_value(const Exact_matrix::t& m) {
  Canonical_value::Array out;
  for (const auto& row : Exact_matrix::to_array_copy(m)) out.items.push_back(array_of_rationals(row));
  return out;
}

// The three parts of each entry are handed on as they are, with no `Exact_rational` made from
// them, so the proof that came with the accelerated result goes into the answer.
t proven_matrix_value(const Exact_backend::proven_matrix& m) {
  Canonical_value::Array out;
  for (const auto& row : m) {
    Canonical_value::Array r;
    for (const auto& e : row) r.items.push_back(Canonical_value::Rational_with_coprime_proof{e[0], e[1], e[2]});
    out.items.push_back(std::move(r));
  }
  return out;
}

t power(Callback_runtime::t& runtime, const arguments& args) {
  // The order of these three lines decides which error the caller sees: progress callback, then
  // exponent, then matrix. A call with both a bad exponent and a bad matrix reports the exponent.
  Exact_matrix::progress_callback progress = callback(runtime, args);
  mpz_class k = safe_nonnegative_integer(Compat_dispatch::argument(args, 1), exponent_message);
  Exact_matrix::t p = square_matrix(Compat_dispatch::argument(args, 0));
  auto r = bounded([&] { return Exact_backend::power_matrix(progress, p, k); });
  // The backend answers in one of two forms, a plain matrix or accelerated entries with their
  // proofs, and each has its own encoding.
  if (auto* computed = std::get_if<Exact_backend::computed>(&r)) return matrix_value(computed->matrix);
  return proven_matrix_value(std::get<Exact_backend::accelerated>(r).entries);
}

t extract(const arguments& args) {
  Exact_matrix::t p = square_matrix(Compat_dispatch::argument(args, 0));
  auto i = Compat_safe_integer::nonnegative(Compat_dispatch::argument(args, 1));
  // Indexes count from zero: with three rows, 2 is the last one accepted and 3 raises. This check
  // also keeps the conversion to a machine integer below from losing digits.
  if (!i || i->integer >= p.order()) Compat_error::raise_range(row_index_message);
  // The whole matrix is not checked to be stochastic here; if the chosen row is refused, the
  // reason becomes a RangeError.
  auto row = Exact_matrix::extract_probability_row(p, i->integer.get_si());
  if (!row) Compat_error::raise_range(row.error());
  return array_of_rationals(row.value());
}

namespace {

// The checked matrix and distribution of the one-step and k-step operations.
std::pair<Exact_matrix::t, Exact_matrix::row> chain_and_distribution(const arguments& args) {
  Exact_matrix::t p = square_matrix(Compat_dispatch::argument(args, 0));
  // The matrix is validated before the distribution is even read, so its errors come first.
  stochastic(p);
  Exact_matrix::row v = distribution(Compat_dispatch::argument(args, 1), p.order());
  valid_distribution(p.order(), v);
  return {std::move(p), std::move(v)};
}

}  // namespace

t advance(const arguments& args) {
  auto [p, v] = chain_and_distribution(args);
  return array_of_rationals(Exact_matrix::advance(v, p));
}

t evolve(const arguments& args) {
  auto [p, v] = chain_and_distribution(args);
  // Read last, so unlike in `power` a bad matrix or distribution is reported before a bad
  // exponent.
  mpz_class k = safe_nonnegative_integer(Compat_dispatch::argument(args, 2), exponent_message);
  return array_of_rationals(bounded([&] { return Exact_backend::evolve_vector(v, p, k); }));
}

// Names are compared whole, prefix included, and `evolve` is reached under a different prefix from
// the other three. Only the power takes the runtime, as the only operation here with a callback.
t invoke(Callback_runtime::t& runtime, const std::string& name, const arguments& args) {
  if (name == "MarkovChainAnalysis.powerRationalMatrix") return power(runtime, args);
  if (name == "MarkovChainAnalysis.extractStartingDistribution") return extract(args);
  if (name == "MarkovChainAnalysis.advanceRationalDistribution") return advance(args);
  if (name == "MarkovChainMatrix.evolveRationalDistribution") return evolve(args);
  Compat_error::raise_range("Unknown Stage-1 matrix operation: " + name);
}

}  // namespace Matrix_compat
