/*
 * Checks two exact quantities of a chain, its Kemeny constant and its entropy rate, against values
 * worked out by hand. The Kemeny cases run twice on fresh contexts, first to see which solver is
 * picked and then in the comparing mode. The entropy cases compare the rational terms for equality
 * and only the logarithms with a tolerance. Chains without the needed class structure have to come
 * back as a typed error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/entropy.hpp"
#include "analysis/kemeny.hpp"
#include "example_chains.hpp"
#include "fixtures.hpp"

namespace kemeny_entropy_test {
namespace {

using fixtures::q;
using Query_planner::mode;
using Query_planner::solver;

TEST(Kemeny, ExamplesAgreeWithTheFundamentalMatrix) {
  struct Case { const char* name; Validated_chain::t chain; const char* k; solver executed; };
  // K is the sum of 1/(1 − λ) over the eigenvalues other than the single 1, so one state gives 0.
  // C2 has λ = 1/4, hence 4/3; BD3 has 1/2 and 0, hence 2 + 1 = 3; a deterministic n-cycle gives
  // (n − 1)/2.
  const std::vector<Case> cases = {
      {"C2", examples::c2(), "4/3", solver::Generic},
      {"FL", examples::fl(), "1/2", solver::Generic},
      {"BD3", examples::bd3(), "3", solver::Generic},
      {"K3", examples::k3(), "4/3", solver::Generic},
      {"Q2", examples::q2(), "5", solver::Generic},
      {"Q3", examples::q3(), "87/8", solver::Generic},
      {"KC", examples::kc(), "61/24", solver::Generic},
      {"DC4", examples::deterministic_cycle(4), "3/2", solver::Deterministic_cycle_kemeny},
      {"DC3", examples::deterministic_cycle(3), "1", solver::Generic},
      {"DC7", examples::deterministic_cycle(7), "3", solver::Deterministic_cycle_kemeny},
      {"one state", examples::one_state(), "0", solver::Generic},
      // Eigenvalues (1 + cos(2πk/n))/2, so K = Σ 1/sin²(πk/n) = (n² − 1)/3.
      {"lazy 30-cycle", examples::lazy_cycle(30), "899/3", solver::Generic},
  };
  for (const auto& c : cases) {
    auto out = Kemeny::analyze_dispatch_with_context(Structural_context::create(c.chain));
    EXPECT_EQ(out.value.value(), q(c.k)) << c.name;
    EXPECT_EQ(out.diagnostics->executed_solver, c.executed) << c.name;
    auto compared = Kemeny::analyze_dispatch_with_context(Structural_context::create(c.chain), mode::Compare_with_generic);
    EXPECT_EQ(compared.value.value(), q(c.k)) << c.name;
    // A reference is demanded only when a dedicated solver was planned; otherwise the generic
    // answer is the one already checked above.
    if (compared.diagnostics->planned_solver != solver::Generic) {
      ASSERT_TRUE(compared.reference) << c.name;
      EXPECT_EQ(*compared.reference, q(c.k)) << c.name;
    }
  }
  EXPECT_EQ(Kemeny::analyze_dispatch_with_context(Structural_context::create(examples::gr())).value.error(),
            Kemeny::failure::Reducible_chain);
}

TEST(Kemeny, DiagnosticsShowTheCachedPermutationProof) {
  auto out = Kemeny::analyze_dispatch_with_context(Structural_context::create(examples::c2()));
  const auto& d = *out.diagnostics;
  EXPECT_EQ(d.kind, Query_planner::query::Kemeny);
  EXPECT_EQ(d.planned_solver, solver::Generic);
  EXPECT_EQ(d.executed_solver, solver::Generic);
  EXPECT_EQ(d.fallback_reason, Query_planner::reason::No_applicable_certificate);
  EXPECT_FALSE(d.trace.early_decision);
  // The rows of C2 split their mass, so it is no permutation; the context already holds that
  // refusal and the planner finds it stored.
  EXPECT_EQ(d.trace.entries, (std::vector<Structural_context::discovery_entry>{
                                 {Structural_context::family::Deterministic_permutation,
                                  Structural_context::outcome::Negative_cache_hit}}));
  EXPECT_EQ(*out.stationary, fixtures::vec({"1/3", "2/3"}));
}

TEST(Entropy, ExactTermsAndTheirLogarithms) {
  struct Case { const char* name; Validated_chain::t chain; std::vector<Entropy::term> terms; double nats; double bits; };
  // Each term pairs a probability p with the stationary flow through all entries equal to p. In C2
  // the first row holds 1/2 twice, so its weight is 1/3 · (1/2 + 1/2) = 1/3. Entries of 1 have
  // logarithm 0 and give no term.
  const std::vector<Case> cases = {
      {"C2", examples::c2(), {{q("1/4"), q("1/6")}, {q("1/2"), q("1/3")}, {q("3/4"), q("1/2")}}, 0.6059391565991873,
       0.8741854163060886},
      {"BD3", examples::bd3(), {{q("1/4"), q("1/4")}, {q("1/2"), q("3/4")}}, 0.8664339756999316, 1.25},
      {"K3", examples::k3(), {{q("1/2"), q("1")}}, 0.6931471805599453, 1.0},
      {"FL", examples::fl(), {}, 0.0, 0.0},
      {"DC3", examples::deterministic_cycle(3), {}, 0.0, 0.0},
      {"HT", examples::ht(), {}, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    auto out = Entropy::analyze(Structural_context::create(c.chain));
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->terms, c.terms) << c.name;
    // The tolerance is relative, so a chain with no terms must give exactly 0.
    EXPECT_NEAR(out->nats, c.nats, 1e-12 * c.nats) << c.name;
    EXPECT_NEAR(out->bits, c.bits, 1e-12 * c.bits) << c.name;
  }
  EXPECT_EQ(Entropy::analyze(Structural_context::create(examples::gr())).error(),
            Entropy::failure::Multiple_closed_classes);
}

TEST(Entropy, HugeDenominatorsStayFinite) {
  // Leaving with 10^-400 each way: the probabilities lie far beyond the double range.
  const std::string tiny = "1/1" + std::string(400, '0');
  const std::string most = std::string(400, '9') + "/1" + std::string(400, '0');
  auto chain = fixtures::chain(fixtures::rows({{most.c_str(), tiny.c_str()}, {tiny.c_str(), most.c_str()}}));
  auto out = Entropy::analyze(Structural_context::create(chain));
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->terms.size(), 2u);
  EXPECT_TRUE(std::isfinite(out->nats));
  // The true rate is near 10^-397, below the smallest positive double, so a result rounded to 0 is
  // accepted.
  EXPECT_GE(out->nats, 0.0);
  EXPECT_LT(out->nats, 1e-300);
  // 10^400 overflows a double, so the logarithm cannot come from converting the whole integer
  // first.
  EXPECT_NEAR(Entropy::log_of_integer(mpz_class("1" + std::string(400, '0'))), 400 * std::log(10.0), 1e-9);
}

}  // namespace
}  // namespace kemeny_entropy_test
