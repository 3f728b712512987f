/*
 * Computes the spectral gap and absolute gap of a reversible chain in floating point, refusing
 * with a failure kind when a check does not hold. prepare establishes the exact preconditions, and
 * analyze_dispatch then offers the planner a generic eigensolver path and, for a recognised
 * hypercube walk, a closed-form one. Both paths produce a descending spectrum, pass it through
 * validate_raw_spectrum and end in finish, which derives the gaps. That order matters, because
 * finish assumes values already known to lie near [-1, 1].
 */
#include "analysis/spectral_gap.hpp"

#include <gmpxx.h>

#include <cmath>

#include "analysis/reversibility.hpp"

namespace Spectral_gap {

namespace {

using Float_spectral::quality_record;
using Float_spectral::tolerances;
using spectrum = std::vector<double>;

// Serves the failures that have no eigensolver reason; analyze builds the Eigensolver_failed case
// itself.
Result::Error<failure> fail(std::optional<quality_record> q, std::optional<double> value, failure_kind kind) {
  return Result::error(failure{kind, std::nullopt, std::move(q), value});
}

// The checks and derivations after the raw spectrum, shared by both paths.
outcome_value finish(const tolerances& tol, const quality_record& q, const spectrum& raw, double e,
                     const Structure::t& structure, method how) {
  // The spectrum must be in descending order with at least two entries, since l[1] is read as the
  // second eigenvalue and l[n - 1] as the lowest. prepare ensures the size by refusing chains of
  // one state or none.
  spectrum l = canonicalize_spectrum(tol, raw);
  const std::size_t n = l.size();
  const bool period2 = structure.period == 2L;
  const bool aperiodic = structure.period == 1L;
  if (period2) {
    // A reversible chain of period 2 has -1 as an eigenvalue, so the lowest value must be close to
    // it before it is replaced by the exact number.
    if (std::fabs(l[n - 1] + 1.0) > tol.periodicEigenvalue) return fail(q, e, failure_kind::Periodicity_validation_failed);
    l[n - 1] = -1.0;
  }
  // An irreducible chain has eigenvalue 1 only once, so a second value at 1 means the separation
  // was lost numerically. The negated form also refuses a NaN.
  if (!(l[1] < 1.0)) return fail(q, e, failure_kind::Separation_validation_failed);
  const double second = l[1];
  const double lowest = l[n - 1];
  double largest = 0.0;
  // Starts at 1 to leave out the stationary eigenvalue. For the spectrum 1, 0.5, -0.8 the largest
  // modulus is 0.8, so the gap is 0.5 and the absolute gap 0.2.
  for (std::size_t k = 1; k < n; ++k) largest = Float_spectral::maximum(largest, std::fabs(l[k]));
  double gap = 1.0 - second;
  double absolute = 1.0 - largest;
  if (period2 && n == 2 && std::fabs(gap - 2.0) <= tol.endpointCanonicalization) gap = 2.0;
  if (period2) absolute = 0.0;
  const double r = tol.spectralRange;
  // The largest modulus is at least the second eigenvalue, so the absolute gap cannot exceed the
  // gap beyond rounding slack. An aperiodic chain gets no slack at zero: its absolute gap must be
  // strictly positive.
  const bool gaps_ok = gap > 0.0 && gap <= 2.0 + r && absolute >= -r && absolute <= 1.0 + r &&
                       (!aperiodic || absolute > 0.0) && absolute <= gap + r;
  if (!gaps_ok) return fail(q, e, failure_kind::Gap_validation_failed);
  return result{l, second, lowest, largest, gap, absolute, validation{how, q, e}};
}

// All or nothing: one missing value discards the whole list.
std::optional<std::vector<double>> collect_options(const std::vector<std::optional<double>>& values) {
  std::vector<double> out;
  for (const auto& v : values) {
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

struct converted {
  std::vector<double> pi;
  Float_spectral::matrix p;
};

std::optional<converted> convert_probabilities(const prepared& chain) {
  std::vector<std::optional<double>> pi;
  for (const auto& x : chain.stationary) pi.push_back(probability_to_float(x));
  auto pi_f = collect_options(pi);
  if (!pi_f) return std::nullopt;
  // Zero transition probabilities are fine, but analyze divides by the square root of each
  // stationary entry, so these must stay strictly positive as doubles.
  for (double x : *pi_f) {
    if (!(x > 0.0)) return std::nullopt;
  }
  const auto& m = Validated_chain::stochastic_matrix(chain.structure.chain);
  const std::size_t n = chain.stationary.size();
  Float_spectral::matrix p;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::optional<double>> row;
    for (std::size_t j = 0; j < n; ++j) row.push_back(probability_to_float(Exact_matrix::get(m, i, j)));
    auto collected = collect_options(row);
    if (!collected) return std::nullopt;
    p.push_back(std::move(*collected));
  }
  return converted{std::move(*pi_f), std::move(p)};
}

}  // namespace

std::optional<failure> validate_raw_spectrum(const Float_spectral::tolerances& tol, const Float_spectral::quality_record& q, const spectrum& l) {
  // Reads l[0] as the largest eigenvalue, so the list must be nonempty and descending.
  if (std::fabs(l[0] - 1.0) > tol.stationaryEigenvalue) {
    return failure{failure_kind::Stationary_eigenvalue_validation_failed, std::nullopt, q, std::nullopt};
  }
  for (double v : l) {
    if (v < -1.0 - tol.spectralRange || v > 1.0 + tol.spectralRange) {
      return failure{failure_kind::Range_validation_failed, std::nullopt, q, std::nullopt};
    }
  }
  return std::nullopt;
}

spectrum canonicalize_spectrum(const Float_spectral::tolerances& tol, const spectrum& l) {
  spectrum out = l;
  for (double& v : out) {
    // Only values within the slack are moved; anything farther out is left as it is, so this does
    // not replace the range check.
    if (v > 1.0 && v <= 1.0 + tol.spectralRange) v = 1.0;
    if (v < -1.0 && v >= -1.0 - tol.spectralRange) v = -1.0;
  }
  out[0] = 1.0;
  return out;
}

const char* failure_name(const failure& f) {
  switch (f.kind) {
    case failure_kind::Complexity_limit: return "spectral_complexity_limit";
    case failure_kind::Numeric_conversion_failed: return "spectral_numeric_conversion_failed";
    case failure_kind::Stationary_eigenvalue_validation_failed: return "stationary_eigenvalue_validation_failed";
    case failure_kind::Range_validation_failed: return "spectral_range_validation_failed";
    case failure_kind::Trace_validation_failed: return "spectral_trace_validation_failed";
    case failure_kind::Periodicity_validation_failed: return "spectral_periodicity_validation_failed";
    case failure_kind::Separation_validation_failed: return "spectral_separation_validation_failed";
    case failure_kind::Gap_validation_failed: return "spectral_gap_validation_failed";
    // Leaves the first switch so that the name comes from the eigensolver's own reason below. An
    // absent reason is named like a failed validation.
    case failure_kind::Eigensolver_failed: break;
  }
  switch (f.eigensolver_reason.value_or(Float_spectral::failure_reason::Validation_failed)) {
    case Float_spectral::failure_reason::Asymmetric: return "matrix_not_symmetric";
    case Float_spectral::failure_reason::Not_converged: return "eigensolver_nonconvergence";
    case Float_spectral::failure_reason::Validation_failed: break;
  }
  return "eigendecomposition_validation_failed";
}

const char* method_name(method m) { return m == method::Cyclic_jacobi ? "cyclic_jacobi" : "hypercube_closed_form"; }

// Turns away chains for which the symmetrised problem would be meaningless, testing cheap
// structural facts before the exact pairwise comparison of flows.
Result::t<prepared, preparation_error> prepare(const Structure::t& structure) {
  if (!structure.irreducible) return Result::error(preparation_error::Reducible_chain);
  const std::size_t n = Validated_chain::state_count(structure.chain);
  if (n <= 1) return Result::error(preparation_error::Trivial_chain);
  if (!structure.stationary || structure.stationary->size() != n) {
    return Result::error(preparation_error::Stationary_computation_failed);
  }
  std::vector<int> all;
  for (std::size_t i = 0; i < n; ++i) all.push_back(static_cast<int>(i));
  // Detailed balance is tested exactly over all states, because without it the matrix built in
  // analyze would not be symmetric.
  if (Reversibility::first_violation(structure.chain, *structure.stationary, all)) {
    return Result::error(preparation_error::Nonreversible_chain);
  }
  return prepared{structure, *structure.stationary};
}

// Divides the leading bits of numerator and denominator and restores the scale with a power of
// two. Converting the integers directly could overflow even when their quotient is ordinary.
// Nothing is returned for a nonpositive denominator or when a nonzero value overflows or
// underflows.
std::optional<double> rational_to_float(const Exact_rational::t& q) {
  if (sgn(q.den()) <= 0) return std::nullopt;
  if (sgn(q.num()) == 0) return 0.0;
  auto split = [](const mpz_class& x) {
    const long bits = static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2));
    // Keeps at most 53 bits, which a double holds exactly. For 2^60, with 61 bits, the shift is 8
    // and the mantissa 2^52.
    const long shift = bits > 53 ? bits - 53 : 0;
    mpz_class mantissa = x >> static_cast<mp_bitcnt_t>(shift);
    return std::make_pair(mantissa.get_d(), shift);
  };
  // The sign is removed first because shifting a negative mpz_class right rounds towards minus
  // infinity; it is put back after scaling.
  const mpz_class magnitude = abs(q.num());
  const auto [mp, sp] = split(magnitude);
  const auto [mq, sq] = split(q.den());
  double v = std::ldexp(mp / mq, static_cast<int>(sp - sq));
  if (sgn(q.num()) < 0) v = -v;
  // An exact zero has already returned, so a zero here can only be underflow.
  if (!std::isfinite(v) || v == 0.0) return std::nullopt;
  return v;
}

std::optional<double> probability_to_float(const Exact_rational::t& q) {
  if (sgn(q.num()) < 0) return std::nullopt;
  return rational_to_float(q);
}

// The eigenvalues of a matrix sum to its trace, so the difference measures numerical error. It is
// scaled by the largest of 1, the trace's modulus and the order: trace 1.5 against sum 1.5004 at
// order 4 gives 0.0001.
double compute_markov_trace_error(const Float_spectral::matrix& p, const std::vector<double>& lambda) {
  double trace = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) trace += p[i][i];
  double sum = 0.0;
  for (double x : lambda) sum += x;
  const double n = static_cast<double>(p.size());
  return std::fabs(trace - sum) / Float_spectral::maximum(1.0, Float_spectral::maximum(std::fabs(trace), n));
}

outcome_value analyze(const prepared& chain, std::optional<int> sweep_limit, std::optional<tolerances> given) {
  const tolerances tol = given.value_or(Float_spectral::default_tolerances);
  if (chain.stationary.size() > max_numerical_order) return fail(std::nullopt, std::nullopt, failure_kind::Complexity_limit);
  const auto floats = convert_probabilities(chain);
  if (!floats) return fail(std::nullopt, std::nullopt, failure_kind::Numeric_conversion_failed);
  const std::size_t n = floats->pi.size();
  Float_spectral::matrix s(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    // This similarity scaling keeps the eigenvalues of P, and detailed balance makes it symmetric.
    // With pi = (1/3, 2/3), P_01 = 1/2 and P_10 = 1/4, both off-diagonal entries are about 0.3536.
    for (std::size_t j = 0; j < n; ++j) s[i][j] = std::sqrt(floats->pi[i]) * floats->p[i][j] / std::sqrt(floats->pi[j]);
  }
  const auto decomposed = Float_spectral::decompose(s, sweep_limit, tol);
  if (!decomposed.ok) {
    return Result::error(failure{failure_kind::Eigensolver_failed, decomposed.reason, decomposed.quality, std::nullopt});
  }
  const auto& q = decomposed.quality;
  if (auto refused = validate_raw_spectrum(tol, q, decomposed.eigenvalues)) return Result::error(*refused);
  const double e = compute_markov_trace_error(floats->p, decomposed.eigenvalues);
  // The trace comes from the converted matrix before scaling, so this also covers errors
  // introduced by the symmetrisation.
  if (e > tol.trace) return fail(q, e, failure_kind::Trace_validation_failed);
  return finish(tol, q, decomposed.eigenvalues, e, chain.structure, method::Cyclic_jacobi);
}

long binomial(long n, long k) {
  const long m = std::min(k, n - k);
  long r = 1;
  // After step i, r is the binomial of n - m + i over i, so the integer division is exact;
  // dividing before multiplying would break that. For 5 over 2, r goes 1, 4, 10.
  for (long i = 1; i <= m; ++i) r = r * (n - m + i) / i;
  return r;
}

// Lists 1 - 2k(1 - h)/d for k from 0 to d, each repeated binomial(d, k) times. For d = 2 and h =
// 1/2 this gives 1, 1/2, 1/2, 0. With h at most 1 the values are already descending, as finish
// needs.
std::optional<std::vector<double>> hypercube_eigenvalues(int d, const Exact_rational::t& h) {
  if (d < 0 || d > 30) return std::nullopt;
  const std::size_t size = std::size_t{1} << d;
  std::vector<double> out(size, 0.0);
  std::size_t position = 0;
  bool ok = true;
  for (int k = 0; k <= d; ++k) {
    // The formula stays rational until the conversion, so subtraction adds no rounding of its own.
    const mpq_class shifted = mpq_class(2 * k) * (1 - h.gmp()) / d;
    const auto value = rational_to_float(Exact_rational::t::of_canonical(mpq_class(1 - shifted)));
    if (!value) {
      ok = false;
      continue;
    }
    for (long c = 0; c < binomial(d, k); ++c) {
      if (position >= size) {
        ok = false;
        break;
      }
      out[position++] = *value;
    }
  }
  // The multiplicities sum to 2^d, so a complete run fills the list exactly; a failed conversion
  // or any other count gives nothing.
  if (!ok || position != size) return std::nullopt;
  return out;
}

outcome_value analyze_hypercube(const prepared& chain, const Structural_certificate::hypercube_walk_certificate& certificate,
                                std::optional<int> sweep_limit, std::optional<tolerances> given) {
  const tolerances tol = given.value_or(Float_spectral::default_tolerances);
  const int limit = sweep_limit.value_or(Float_spectral::default_max_sweeps);
  auto refuse = [] { return fail(std::nullopt, std::nullopt, failure_kind::Numeric_conversion_failed); };
  const int d = certificate.hypercube.dimension;
  const std::size_t n = Validated_chain::state_count(chain.structure.chain);
  // The certificate must refer to the very same chain object, since addresses are compared and not
  // contents. The range test on d comes before the shift that computes the state count.
  if (&certificate.chain.get() != &chain.structure.chain.get() || d < 1 || d > 30 || n != (std::size_t{1} << d)) {
    return refuse();
  }
  const auto uniform = Exact_rational::make_exn(1, mpz_class(1) << static_cast<mp_bitcnt_t>(d));
  // Every stationary entry must be exactly 1/2^d, the uniform distribution; any other distribution
  // is refused as a conversion failure.
  for (const auto& x : chain.stationary) {
    if (!(x == uniform)) return refuse();
  }
  const auto l = hypercube_eigenvalues(d, certificate.holding);
  if (!l) return refuse();
  // The eigensolver does not run here, so its quality record is filled with fixed values and the
  // sweep limit is merely recorded. finish likewise receives 0.0 for the trace error instead of a
  // computed one.
  const quality_record q{true, 0, 0, limit, 1.0, 0.0, std::nullopt, std::nullopt, 0.0, tol};
  if (auto refused = validate_raw_spectrum(tol, q, *l)) return Result::error(*refused);
  return finish(tol, q, *l, 0.0, chain.structure, method::Hypercube_closed_form);
}

Query_planner::outcome<outcome_value> analyze_dispatch(const prepared& chain, Query_planner::mode m,
                                                      std::optional<int> max_order, std::optional<int> sweep_limit,
                                                      std::optional<tolerances> tol) {
  const auto& structure = chain.structure;
  const Query_planner::plan plan = Query_planner::plan_spectral_gap(structure.chain, structure.context);
  std::optional<std::function<outcome_value()>> specialised;
  if (plan.chosen == Query_planner::solver::Hypercube_spectral_gap) {
    // Without a cached certificate the specialised solver stays empty, even if the plan chose it.
    if (auto certificate = Structural_context::cached_hypercube_walk(structure.context)) {
      specialised = [&chain, certificate, sweep_limit, tol] { return analyze_hypercube(chain, *certificate, sweep_limit, tol); };
    }
  }
  const std::size_t n = Validated_chain::state_count(structure.chain);
  std::function<outcome_value()> generic = [&]() -> outcome_value {
    // The caller's maximum order binds only this generic path. A hypercube of dimension 13 has
    // 8192 states, above max_numerical_order, yet the closed form can still handle it.
    if (max_order && n > static_cast<std::size_t>(*max_order)) {
      return fail(std::nullopt, std::nullopt, failure_kind::Complexity_limit);
    }
    return analyze(chain, sweep_limit, tol);
  };
  return Query_planner::run<outcome_value>(m, plan, generic, specialised);
}

}  // namespace Spectral_gap
