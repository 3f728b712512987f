#pragma once
// The spectral gap of an irreducible reversible chain. The chain is symmetrised with its exact
// stationary distribution, converted to doubles and handed to the Jacobi eigensolver; every
// numerical step is then checked against explicit tolerances and the spectrum canonicalised
// (stationary eigenvalue exactly 1, a periodic endpoint exactly -1) before the gaps are derived.
// Hypercube walks take the exact closed-form spectrum through the same checks instead.

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structure.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"
#include "numerical/float_spectral.hpp"

namespace Spectral_gap {

struct prepared {
  Structure::t structure;
  std::vector<Exact_rational::t> stationary;
};

enum class preparation_error { Reducible_chain, Trivial_chain, Stationary_computation_failed, Nonreversible_chain };

enum class failure_kind {
  Complexity_limit,
  Numeric_conversion_failed,
  Stationary_eigenvalue_validation_failed,
  Range_validation_failed,
  Trace_validation_failed,
  Periodicity_validation_failed,
  Separation_validation_failed,
  Gap_validation_failed,
  Eigensolver_failed,
};

struct failure {
  failure_kind kind;
  std::optional<Float_spectral::failure_reason> eigensolver_reason;  // with Eigensolver_failed
  std::optional<Float_spectral::quality_record> quality;
  std::optional<double> value;  // the Markov trace error
};

// "spectral_complexity_limit", ... ; an eigensolver failure by its reason.
const char* failure_name(const failure& f);

enum class method { Cyclic_jacobi, Hypercube_closed_form };
const char* method_name(method m);

struct validation {
  method how;
  Float_spectral::quality_record quality;
  double markov_trace_error = 0.0;
};

struct result {
  std::vector<double> eigenvalues;  // canonical, descending; eigenvalues[0] == 1
  double second_eigenvalue = 0.0;
  double most_negative_eigenvalue = 0.0;
  double absolute_nontrivial_eigenvalue = 0.0;
  double spectral_gap = 0.0;
  double absolute_spectral_gap = 0.0;
  validation checks;
};

using outcome_value = Result::t<result, failure>;

Result::t<prepared, preparation_error> prepare(const Structure::t& structure);

// The largest chain the numerical path takes whatever the caller's maximum order: it holds about
// five n × n matrices of doubles, 640 MiB at this order, and a larger chain is refused as a
// complexity limit before any of them is made.
inline constexpr std::size_t max_numerical_order = 4096;

outcome_value analyze(const prepared& chain, std::optional<int> sweep_limit = std::nullopt,
                      std::optional<Float_spectral::tolerances> tol = std::nullopt);
Query_planner::outcome<outcome_value> analyze_dispatch(
    const prepared& chain, Query_planner::mode m = Query_planner::mode::Automatic,
    std::optional<int> max_order = std::nullopt, std::optional<int> sweep_limit = std::nullopt,
    std::optional<Float_spectral::tolerances> tol = std::nullopt);
outcome_value analyze_hypercube(const prepared& chain,
                                const Structural_certificate::hypercube_walk_certificate& certificate,
                                std::optional<int> sweep_limit = std::nullopt,
                                std::optional<Float_spectral::tolerances> tol = std::nullopt);

std::optional<double> rational_to_float(const Exact_rational::t& q);
std::optional<double> probability_to_float(const Exact_rational::t& q);
long binomial(long n, long k);
std::optional<std::vector<double>> hypercube_eigenvalues(int d, const Exact_rational::t& h);
// The stationary eigenvalue near 1 and every eigenvalue within [-1, 1] up to the range slack.
std::optional<failure> validate_raw_spectrum(const Float_spectral::tolerances& tol,
                                             const Float_spectral::quality_record& q, const std::vector<double>& l);
// Values just outside [-1, 1] pulled onto the bounds; the first set to exactly 1.
std::vector<double> canonicalize_spectrum(const Float_spectral::tolerances& tol, const std::vector<double>& l);
double compute_markov_trace_error(const Float_spectral::matrix& p, const std::vector<double>& lambda);

}  // namespace Spectral_gap
