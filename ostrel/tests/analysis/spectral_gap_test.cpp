/*
 * Builds small Markov chains with exact rational entries, prepares them for spectral analysis and
 * checks the resulting eigenvalues, gaps and refusals. A chain goes from rows or a context through
 * structure analysis and preparation, and then either a numerical Jacobi solve or a closed form
 * for hypercube walks produces doubles. The context travels inside the prepared value, which is
 * how a hypercube hint given at the start still reaches the dispatcher. Expected failures are read
 * from the returned results, while a chain that unexpectedly cannot be prepared throws in the
 * helper.
 */
#include "analysis/spectral_gap.hpp"

#include <gtest/gtest.h>

#include "chain_families.hpp"
#include "fixtures.hpp"

namespace spectral_gap_test {
namespace {

using fixtures::chain;
using fixtures::q;
using Query_planner::solver;
using Spectral_gap::failure_kind;
using Spectral_gap::preparation_error;

// A refused preparation becomes a logic_error here, so this helper suits chains that must be
// accepted. Tests of the refusals themselves call prepare directly.
Spectral_gap::prepared prepared_of(const Structural_context::t& ctx) {
  auto structure = Structure::analyze_dispatch_with_context(ctx).value;
  auto p = Spectral_gap::prepare(structure.value());
  if (!p) throw std::logic_error("not prepared");
  return p.value();
}
Spectral_gap::prepared prepared_of(const fixtures::Rows& rows) { return prepared_of(Structural_context::create(chain(rows))); }

struct Gap_case {
  std::string name;
  Spectral_gap::prepared chain;
  std::vector<double> eigenvalues;
  // The gap is 1 minus the second largest eigenvalue; the absolute one is 1 minus the largest
  // modulus after the leading 1. For {1, -1} that gives 1 - (-1) = 2 and 1 - 1 = 0.
  double gap, absolute;
  Spectral_gap::method how;
};

// For the d-cube with holding h the eigenvalues are h + (1 - h)(1 - 2k/d), taken C(d, k) times.
// With d = 2 and h = 1/2 this gives 1, then 0.5 twice, then 0. The 8-cube appears twice: with its
// hint it takes the closed form, and as plain rows the Jacobi solve, so both paths must reach the
// same spectrum.
TEST(SpectralGap, ExamplesOfBothPaths) {
  const double third = 1.0 / 3.0;
  std::vector<Gap_case> cases = {
      {"alternating pair", prepared_of(fixtures::rows({{"0", "1"}, {"1", "0"}})), {1, -1}, 2, 0, Spectral_gap::method::Cyclic_jacobi},
      {"flip 1/4", prepared_of(fixtures::rows({{"3/4", "1/4"}, {"1/4", "3/4"}})), {1, 0.5}, 0.5, 0.5, Spectral_gap::method::Cyclic_jacobi},
      {"2-cube h=0", prepared_of(families::cube_context(1, "0")), {1, -1}, 2, 0, Spectral_gap::method::Hypercube_closed_form},
      {"4-cube h=1/2", prepared_of(families::cube_context(2, "1/2")), {1, 0.5, 0.5, 0}, 0.5, 0.5, Spectral_gap::method::Hypercube_closed_form},
      {"8-cube h=0", prepared_of(families::cube_context(3, "0")), {1, third, third, third, -third, -third, -third, -1},
       2 * third, 0, Spectral_gap::method::Hypercube_closed_form},
      {"8-cube h=0 numerically", prepared_of(fixtures::walk_rows(fixtures::hypercube_graph(3), "0")),
       {1, third, third, third, -third, -third, -third, -1}, 2 * third, 0, Spectral_gap::method::Cyclic_jacobi},
  };
  for (const auto& c : cases) {
    auto out = Spectral_gap::analyze_dispatch(c.chain);
    ASSERT_TRUE(out.value.ok()) << c.name << " " << Spectral_gap::failure_name(out.value.error());
    const auto& r = out.value.value();
    ASSERT_EQ(r.eigenvalues.size(), c.eigenvalues.size()) << c.name;
    for (std::size_t k = 0; k < r.eigenvalues.size(); ++k) EXPECT_NEAR(r.eigenvalues[k], c.eigenvalues[k], 1e-12) << c.name << k;
    // Exact equality is intended: the leading eigenvalue is snapped to 1, while the others are
    // compared within 1e-12.
    EXPECT_EQ(r.eigenvalues.front(), 1.0) << c.name;
    EXPECT_NEAR(r.spectral_gap, c.gap, 1e-12) << c.name;
    EXPECT_NEAR(r.absolute_spectral_gap, c.absolute, 1e-12) << c.name;
    EXPECT_EQ(r.checks.how, c.how) << c.name;
  }
  // Period 2 snaps the endpoints exactly.
  auto pair = Spectral_gap::analyze(prepared_of(fixtures::rows({{"0", "1"}, {"1", "0"}}))).value();
  EXPECT_EQ(pair.eigenvalues, (std::vector<double>{1.0, -1.0}));
  EXPECT_EQ(pair.spectral_gap, 2.0);
  EXPECT_EQ(pair.absolute_spectral_gap, 0.0);
}

// Structure analysis must succeed on all three chains, so the refusal belongs to prepare. The lazy
// 3-cycle has a uniform stationary distribution, but its flow from 0 to 1 is 1/3 · 1/2 = 1/6
// against 0 on the way back.
TEST(SpectralGap, PreparationRefusals) {
  struct Case { const char* name; fixtures::Rows rows; preparation_error expected; };
  for (const auto& c : std::vector<Case>{
           {"one state", fixtures::rows({{"1"}}), preparation_error::Trivial_chain},
           {"two closed classes", fixtures::rows({{"1", "0"}, {"0", "1"}}), preparation_error::Reducible_chain},
           {"lazy 3-cycle", fixtures::rows({{"1/2", "1/2", "0"}, {"0", "1/2", "1/2"}, {"1/2", "0", "1/2"}}),
            preparation_error::Nonreversible_chain}}) {
    auto structure = Structure::analyze(chain(c.rows));
    ASSERT_TRUE(structure.ok()) << c.name;
    auto prepared = Spectral_gap::prepare(structure.value());
    ASSERT_FALSE(prepared.ok()) << c.name;
    EXPECT_EQ(prepared.error(), c.expected) << c.name;
  }
}

// The entry 2^-1100 lies below the smallest positive double, 2^-1074, and would round to zero,
// erasing a transition that exists. A two-state chain is reversible, so the exact preparation
// accepts it and the failure first shows in the analysis.
TEST(SpectralGap, UnderflowingProbabilityIsAConversionFailure) {
  const std::string tiny = "1/" + mpz_class(mpz_class(1) << 1100).get_str();
  const std::string rest = mpq_class(1 - mpq_class(tiny)).get_str();
  auto out = Spectral_gap::analyze(prepared_of(fixtures::Rows{{q(rest), q(tiny)}, {q("1/2"), q("1/2")}}));
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().kind, failure_kind::Numeric_conversion_failed);
  EXPECT_FALSE(out.error().quality);
}

TEST(SpectralGap, ComplexityLimitBindsOnlyTheNumericalPath) {
  // 65 states exceed the maximum of 64 by one.
  auto path = Spectral_gap::analyze_dispatch(prepared_of(families::path_rows(65)), Query_planner::mode::Automatic, 64);
  ASSERT_FALSE(path.value.ok());
  EXPECT_EQ(path.value.error().kind, failure_kind::Complexity_limit);
  EXPECT_STREQ(Spectral_gap::failure_name(path.value.error()), "spectral_complexity_limit");
  EXPECT_FALSE(path.value.error().quality);

  // Without a maximum order the numerical path still refuses, from the state count alone, a chain
  // whose dense matrices of doubles would not fit: a reversible path past that bound.
  const int long_path = static_cast<int>(Spectral_gap::max_numerical_order) + 1;
  // The chain is given as a list of transitions, so its size here stays linear in the number of
  // states.
  std::vector<fixtures::transition> steps;
  for (int i = 0; i < long_path; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    if (i > 0) steps.push_back({at, at - 1, q("1/2")});
    if (i + 1 < long_path) steps.push_back({at, at + 1, q("1/2")});
    // The two end states hold with probability 1/2, which completes their rows to 1 and keeps the
    // matrix symmetric, hence reversible.
    if (i == 0 || i + 1 == long_path) steps.push_back({at, at, q("1/2")});
  }
  const auto refused =
      Spectral_gap::analyze_dispatch(prepared_of(Structural_context::create(
          fixtures::chain_of_transitions(fixtures::numbered_ids(long_path), steps))));
  ASSERT_FALSE(refused.value.ok());
  EXPECT_EQ(refused.value.error().kind, failure_kind::Complexity_limit);
  EXPECT_FALSE(refused.value.error().quality);

  // The 7-cube has 128 states, twice the limit, yet passes because the closed form needs no dense
  // matrix. Its gap is (1 - 1/2) · 2/7 = 1/7.
  auto cube = Spectral_gap::analyze_dispatch(prepared_of(families::cube_context(7, "1/2")), Query_planner::mode::Automatic, 64);
  ASSERT_TRUE(cube.value.ok());
  EXPECT_EQ(cube.diag.executed_solver, solver::Hypercube_spectral_gap);
  EXPECT_EQ(cube.value->eigenvalues.size(), 128u);
  EXPECT_NEAR(cube.value->spectral_gap, 1.0 / 7.0, 1e-15);
}

TEST(SpectralGap, ClosedFormRefusalsFallBackToTheNumericalPath) {
  auto p = prepared_of(families::cube_context(2, "1/2"));
  // The cached accessor is dereferenced directly, which relies on the analysis inside prepared_of
  // having already proved the walk for this context.
  auto certificate = *Structural_context::cached_hypercube_walk(p.structure.context);
  auto skewed = p;
  // Still sums to 1, but a hypercube walk has the uniform distribution, so the closed form must
  // not be used with it.
  skewed.stationary = fixtures::vec({"1/8", "3/8", "1/4", "1/4"});
  EXPECT_EQ(Spectral_gap::analyze_hypercube(skewed, certificate).error().kind, failure_kind::Numeric_conversion_failed);
  auto foreign = certificate;
  // Equal entries are not enough: this chain is built separately, and the certificate has to refer
  // to the very chain that was prepared.
  foreign.chain = families::cube_chain(2, "1/2");
  EXPECT_EQ(Spectral_gap::analyze_hypercube(p, foreign).error().kind, failure_kind::Numeric_conversion_failed);

  // The planner still picks the closed form and the mismatch appears when that solver runs, so the
  // diagnostics keep the planned and the executed solver apart.
  auto out = Spectral_gap::analyze_dispatch(skewed);
  EXPECT_EQ(out.diag.planned_solver, solver::Hypercube_spectral_gap);
  EXPECT_EQ(out.diag.executed_solver, solver::Generic);
  EXPECT_EQ(out.diag.fallback_reason, Query_planner::reason::Specialized_solver_rejected);
}

// An empty result from validate_raw_spectrum means acceptance. An overshoot of 5e-11 past -1 is
// tolerated and then clamped to -1, whereas 5e-10 is an error; a leading value 1e-9 short of 1 is
// refused as well.
TEST(SpectralGap, RangeSlackAndClamping) {
  Float_spectral::quality_record quality;
  const auto tol = Float_spectral::default_tolerances;
  std::vector<double> near{1.0, -1.0 - 5e-11};
  EXPECT_FALSE(Spectral_gap::validate_raw_spectrum(tol, quality, near));
  EXPECT_EQ(Spectral_gap::canonicalize_spectrum(tol, near), (std::vector<double>{1.0, -1.0}));
  auto far = Spectral_gap::validate_raw_spectrum(tol, quality, {1.0, -1.0 - 5e-10});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->kind, failure_kind::Range_validation_failed);
  auto off = Spectral_gap::validate_raw_spectrum(tol, quality, {1.0 - 1e-9, 0.5});
  ASSERT_TRUE(off);
  EXPECT_EQ(off->kind, failure_kind::Stationary_eigenvalue_validation_failed);
}

TEST(SpectralGap, ConversionsAndBinomials) {
  EXPECT_EQ(Spectral_gap::binomial(4, 2), 6);
  EXPECT_EQ(Spectral_gap::binomial(5, 0), 1);
  EXPECT_EQ(Spectral_gap::rational_to_float(q("1/3")), 1.0 / 3.0);
  EXPECT_EQ(Spectral_gap::rational_to_float(q("-3/4")), -0.75);
  EXPECT_EQ(Spectral_gap::rational_to_float(q("0")), 0.0);
  // Both parts wider than a double's mantissa.
  const mpz_class big = mpz_class(1) << 200;
  // The quotient differs from 1/2 by about 2^-202, so the nearest double is exactly 0.5.
  EXPECT_EQ(Spectral_gap::rational_to_float(Exact_rational::make_exn(big + 1, 2 * big + 3)), 0.5);
  // A nonzero value that would underflow is refused, although a true zero converts to 0.0. The
  // next check is the overflow side, since doubles end just below 2^1024.
  EXPECT_FALSE(Spectral_gap::rational_to_float(Exact_rational::make_exn(1, mpz_class(1) << 1100)));
  EXPECT_FALSE(Spectral_gap::rational_to_float(Exact_rational::make_exn(mpz_class(1) << 1100, 1)));
  // The sign is refused by the probability conversion; the general one above accepts -3/4.
  EXPECT_FALSE(Spectral_gap::probability_to_float(q("-1/2")));
  EXPECT_EQ(Spectral_gap::hypercube_eigenvalues(2, q("1/2")), (std::vector<double>{1, 0.5, 0.5, 0}));
}

}  // namespace
}  // namespace spectral_gap_test
