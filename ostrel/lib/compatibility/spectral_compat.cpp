/*
 * Exposes the symmetric eigensolver and the spectral gap analysis to callers that speak canonical
 * values. Both operations share read_solver_options and pass unset options on to the solver as
 * empty. Bad argument shapes are raised as errors, while numerical failures come back as ordinary
 * answers with a reason and any quality record. tolerance_fields is the one table behind both
 * reading and writing tolerances. invoke also answers two constants, the default sweep limit and
 * the default tolerances, without looking at args.
 */
#include "compatibility/spectral_compat.hpp"

#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "analysis/spectral_gap.hpp"
#include "analysis/structure.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "foundation/invalid_argument.hpp"

namespace Spectral_compat {

namespace {

namespace cv = Canonical_value;
namespace ac = Analysis_compat;
using cv::t;
using Float_spectral::tolerances;

// The nine tolerances by name, in document order.
struct tolerance_field {
  const char* name;
  // A pointer to member lets one loop read or write any of the tolerances as tol.*member.
  double tolerances::*member;
};
// read_solver_options and tolerances_value both walk this table, so a tolerance without a row here
// could be neither set nor shown, and the row order is the output order.
constexpr tolerance_field tolerance_fields[] = {
    {"symmetry", &tolerances::symmetry},
    {"convergence", &tolerances::convergence},
    {"residual", &tolerances::residual},
    {"orthogonality", &tolerances::orthogonality},
    {"trace", &tolerances::trace},
    {"stationaryEigenvalue", &tolerances::stationaryEigenvalue},
    {"spectralRange", &tolerances::spectralRange},
    {"periodicEigenvalue", &tolerances::periodicEigenvalue},
    {"endpointCanonicalization", &tolerances::endpointCanonicalization},
};

// A finite Number as a double (negative zero included); nothing otherwise.
std::optional<double> finite_number(const t& v) {
  const auto* n = v.as<cv::Number>();
  if (!n) return std::nullopt;
  // Negative zero has its own kind, so without this line the check for Finite would refuse it.
  if (n->value.kind == cv::number::Negative_zero) return -0.0;
  if (n->value.kind != cv::number::Finite) return std::nullopt;
  return n->value.finite;
}

// Checks shape and finiteness only. Symmetry is left to Float_spectral::decompose, whose
// Asymmetric failure is reported as matrix_not_symmetric. An empty array passes as a matrix with
// no rows.
Float_spectral::matrix symmetric_matrix(const t& v) {
  const char* message = "Symmetric matrix must be a square array of finite numbers.";
  const auto* rows = v.as<cv::Array>();
  if (!rows) Compat_error::raise_type(message);
  const std::size_t n = rows->items.size();
  Float_spectral::matrix out;
  out.reserve(n);
  for (const t& row : rows->items) {
    const auto* items = row.as<cv::Array>();
    // Each row must be as long as the number of rows: with 3 rows, a row of 2 or 4 items is
    // refused.
    if (!items || items->items.size() != n) Compat_error::raise_type(message);
    Float_spectral::vector r;
    r.reserve(n);
    for (const t& item : items->items) {
      const auto x = finite_number(item);
      if (!x) Compat_error::raise_type(message);
      r.push_back(*x);
    }
    out.push_back(std::move(r));
  }
  return out;
}

struct solver_options {
  // Empty means the caller gave nothing, which differs from 0 sweeps or a zero tolerance.
  std::optional<int> sweeps;
  std::optional<tolerances> tol;
};

// maxSweeps beyond the int range is held there: the solver stops at convergence long before.
solver_options read_solver_options(const ac::options_t& opts) {
  solver_options out;
  const t& sweeps = opts.field("maxSweeps");
  if (!sweeps.is<cv::Undefined>()) {
    const auto n = Compat_safe_integer::nonnegative(sweeps);
    if (!n) Compat_error::raise_range("maxSweeps must be a nonnegative safe integer.");
    // The comparison is made on the big integer before narrowing. With a 32-bit int, 5000000000
    // becomes 2147483647 and 200 stays 200.
    out.sweeps = n->integer > INT_MAX ? INT_MAX : static_cast<int>(n->integer.get_si());
  }
  const t& given = opts.field("tolerances");
  if (!given.is<cv::Undefined>()) {
    const char* message = "Spectral tolerances must be finite nonnegative numbers.";
    if (!given.is<cv::Object>()) Compat_error::raise_type(message);
    // Starts from the defaults and overrides only the named fields: giving just residual leaves
    // the other eight as they were. An entry set to undefined counts as not given, and names
    // outside the table are ignored.
    tolerances tol = Float_spectral::default_tolerances;
    for (const auto& f : tolerance_fields) {
      const t* value = cv::object_field(f.name, given);
      if (!value || value->is<cv::Undefined>()) continue;
      const auto x = finite_number(*value);
      // Negative zero passes, since -0.0 < 0 is false.
      if (!x || *x < 0) Compat_error::raise_type(message);
      tol.*f.member = *x;
    }
    out.tol = tol;
  }
  return out;
}

t numbers(const std::vector<double>& values) {
  cv::Array out;
  for (double x : values) out.items.push_back(ac::number(x));
  return out;
}

t optional_number(const std::optional<double>& x) { return x ? ac::number(*x) : ac::null_value(); }

t decompose_symmetric_matrix(const arguments& args) {
  const Float_spectral::matrix m = symmetric_matrix(ac::argument(args, 0));
  // The options are read after the matrix, so a malformed matrix is reported first.
  const solver_options o = read_solver_options(ac::options(ac::argument(args, 1), "Spectral options must be an object."));
  const auto d = Float_spectral::decompose(m, o.sweeps, o.tol);
  if (!d.ok) {
    // Every reason other than the first two maps to eigendecomposition_validation_failed, so a new
    // reason would fall there too.
    const char* reason = d.reason == Float_spectral::failure_reason::Asymmetric     ? "matrix_not_symmetric"
                         : d.reason == Float_spectral::failure_reason::Not_converged ? "eigensolver_nonconvergence"
                                                                                     : "eigendecomposition_validation_failed";
    return cv::Object{{{"ok", ac::boolean(false)}, {"reason", cv::string(reason)}, {"quality", quality_value(d.quality)}}};
  }
  cv::Array vectors;
  for (const auto& v : d.eigenvectors) vectors.items.push_back(numbers(v));
  return cv::Object{{{"ok", ac::boolean(true)},
                     {"eigenvalues", numbers(d.eigenvalues)},
                     {"eigenvectors", std::move(vectors)},
                     {"quality", quality_value(d.quality)}}};
}

t analyze_spectral_gap(const arguments& args) {
  auto chain = ac::chain(args);
  if (!chain) return chain.error();
  const auto opts = ac::options(ac::argument(args, 1), "Spectral options must be an object.");
  // Options are checked before the chain structure is analyzed, so a bad tolerance is raised
  // without that work.
  const solver_options o = read_solver_options(opts);
  const auto context = ac::context(chain.value(), opts);
  const auto structure = Structure::analyze_dispatch_with_context(context);
  if (!structure.value) return ac::stationary_computation_failed();
  const auto prepared = Spectral_gap::prepare(structure.value.value());
  if (!prepared) {
    // Each case returns, and the code below unwraps prepared.value(), so an added
    // preparation_error needs its own returning case here.
    switch (prepared.error()) {
      case Spectral_gap::preparation_error::Reducible_chain:
        return ac::not_applicable("reducible_chain", "Spectral gap calculation requires an irreducible chain.");
      case Spectral_gap::preparation_error::Trivial_chain:
        return ac::failure("trivial_chain", "reason", "trivial_chain",
                           "A single-state chain has no nontrivial eigenvalues, so its spectral gaps are undefined.");
      case Spectral_gap::preparation_error::Stationary_computation_failed:
        return ac::stationary_computation_failed();
      case Spectral_gap::preparation_error::Nonreversible_chain:
        return ac::not_applicable("nonreversible_chain", "Spectral gap calculation currently supports reversible chains.");
    }
  }
  // max_numerical_states is both the bound passed in and the limit field reported on
  // Complexity_limit, so the answer names the bound in force.
  const auto run = Spectral_gap::analyze_dispatch(prepared.value(), Query_planner::mode::Automatic, max_numerical_states,
                                                  o.sweeps, o.tol);
  if (!run.value) {
    const Spectral_gap::failure& f = run.value.error();
    const bool limit = f.kind == Spectral_gap::failure_kind::Complexity_limit;
    ac::fields extra;
    if (limit) extra.emplace_back("limit", ac::count(max_numerical_states));
    // quality and markovTraceError stay present as null when the failure carries no such
    // measurement; limit is added only for a size failure.
    extra.emplace_back("quality", f.quality ? quality_value(*f.quality) : ac::null_value());
    extra.emplace_back("markovTraceError", optional_number(f.value));
    extra.emplace_back("diagnostics", ac::diagnostics_value(run.diag));
    return ac::failed(Spectral_gap::failure_name(f),
                      limit ? "This chain exceeds the spectral calculation limit."
                            : "The spectral computation failed its numerical validation.",
                      std::move(extra));
  }
  const Spectral_gap::result& r = run.value.value();
  return ac::success("success",
                     {{"spectralGap", ac::number(r.spectral_gap)},
                      {"absoluteSpectralGap", ac::number(r.absolute_spectral_gap)},
                      {"secondEigenvalue", ac::number(r.second_eigenvalue)},
                      {"mostNegativeEigenvalue", ac::number(r.most_negative_eigenvalue)},
                      {"absoluteNontrivialEigenvalue", ac::number(r.absolute_nontrivial_eigenvalue)},
                      {"eigenvalues", numbers(r.eigenvalues)},
                      {"method", cv::string(Spectral_gap::method_name(r.checks.how))},
                      {"quality", quality_value(r.checks.quality)},
                      {"markovTraceError", ac::number(r.checks.markov_trace_error)}},
                     run.diag);
}

}  // namespace

t tolerances_value(const tolerances& tol) {
  cv::Object out;
  for (const auto& f : tolerance_fields) out.fields.emplace_back(f.name, ac::number(tol.*f.member));
  return out;
}

// The three optional measurements become null when the record holds no value for them; the other
// fields are always filled. Both operations use this form in their successes and their numerical
// failures.
t quality_value(const Float_spectral::quality_record& q) {
  return cv::Object{{{"converged", ac::boolean(q.converged)},
                     {"sweeps", ac::count(q.sweeps)},
                     {"rotations", ac::count(q.rotations)},
                     {"maxSweeps", ac::count(q.maxSweeps)},
                     {"matrixScale", ac::number(q.matrixScale)},
                     {"symmetryError", ac::number(q.symmetryError)},
                     {"maximumEigenpairResidual", optional_number(q.maximumEigenpairResidual)},
                     {"orthogonalityError", optional_number(q.orthogonalityError)},
                     {"traceError", optional_number(q.traceError)},
                     {"tolerances", tolerances_value(q.tol)}}};
}

t invoke(const std::string& name, const arguments& args) {
  if (name == "MarkovChainSpectral.DEFAULT_MAX_SWEEPS") return ac::count(Float_spectral::default_max_sweeps);
  if (name == "MarkovChainSpectral.DEFAULT_TOLERANCES") return tolerances_value(Float_spectral::default_tolerances);
  if (name == "MarkovChainSpectral.decomposeSymmetricMatrix") return decompose_symmetric_matrix(args);
  if (name == "MarkovChainAnalysis.analyzeSpectralGap") return analyze_spectral_gap(args);
  // An unknown name throws Invalid_argument here, where the passage and ordering operations raise
  // a range error through Compat_error.
  throw Invalid_argument("Unknown spectral compatibility operation");
}

}  // namespace Spectral_compat
