#include "analysis/kemeny.hpp"

#include <gmpxx.h>

#include <string>
#include <vector>

#include "analysis/structure.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/invalid_argument.hpp"

namespace Kemeny {

namespace {

using value = Result::t<Exact_rational::t>;

// Numbers re + du·s with s² = 0.
struct dual {
  mpz_class re;
  mpz_class du;
};

// trace(M^{-1}) = d/ds log det(M + sI) at s = 0. With M = A/L for an integer matrix A,
// det(A + sI) = c0 + c1·s + O(s²) and trace(M^{-1}) = L·c1/c0. One fraction-free elimination
// over the numbers with s² = 0 yields c0 and c1: every entry it forms is a minor of A + sI, so
// each division is exact, and the real parts are those of the elimination of A alone. The
// pivots are leading principal minors of A; for the matrix of an irreducible chain below they
// are all positive, so no row needs exchanging.
Exact_rational::t trace_of_inverse(const Exact_matrix::t& m) {
  const auto a = Exact_matrix::integer_representation(m, [] {});
  const std::size_t n = a.n;
  std::vector<dual> e(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) e[i * n + j] = {a.at(i, j), mpz_class(i == j ? 1 : 0)};
  }
  dual previous{1, 0};
  mpz_class re, du;
  for (std::size_t k = 0; k < n; ++k) {
    const dual& pivot = e[k * n + k];
    if (sgn(pivot.re) == 0) throw Invalid_argument("Kemeny.analyze: singular fundamental system");
    for (std::size_t i = k + 1; i < n; ++i) {
      const dual& f = e[i * n + k];
      for (std::size_t j = k + 1; j < n; ++j) {
        const dual& g = e[k * n + j];
        dual& x = e[i * n + j];
        // x := (pivot·x − f·g) / previous
        mpz_mul(re.get_mpz_t(), pivot.re.get_mpz_t(), x.re.get_mpz_t());
        mpz_submul(re.get_mpz_t(), f.re.get_mpz_t(), g.re.get_mpz_t());
        mpz_mul(du.get_mpz_t(), pivot.re.get_mpz_t(), x.du.get_mpz_t());
        mpz_addmul(du.get_mpz_t(), pivot.du.get_mpz_t(), x.re.get_mpz_t());
        mpz_submul(du.get_mpz_t(), f.re.get_mpz_t(), g.du.get_mpz_t());
        mpz_submul(du.get_mpz_t(), f.du.get_mpz_t(), g.re.get_mpz_t());
        mpz_divexact(x.re.get_mpz_t(), re.get_mpz_t(), previous.re.get_mpz_t());
        mpz_submul(du.get_mpz_t(), previous.du.get_mpz_t(), x.re.get_mpz_t());
        mpz_divexact(x.du.get_mpz_t(), du.get_mpz_t(), previous.re.get_mpz_t());
      }
    }
    previous = pivot;
  }
  const dual& det = e[n * n - 1];
  return Exact_rational::make_exn(a.denominator * det.du, det.re);
}

// trace((I − P + Π)^{-1}) − 1. Any rank-one term 1·uᵀ with uᵀ1 = 1 in place of Π = 1·πᵀ
// leaves the trace of the inverse unchanged, so the matrix is I − P + 1·e_0ᵀ: it keeps the small
// denominators of P instead of those of π, which are often far larger.
value generic(const Validated_chain::t& chain) {
  const auto& p = Validated_chain::stochastic_matrix(chain);
  const std::size_t n = p.order();
  Exact_matrix::rows m(n, Exact_matrix::row(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      m[i][j] = (i == j ? Exact_rational::one() : Exact_rational::zero()) - p[i][j] +
                (j == 0 ? Exact_rational::one() : Exact_rational::zero());
    }
  }
  auto matrix = Exact_matrix::of_square_array(m);
  if (!matrix) throw Invalid_argument("Kemeny.analyze: " + matrix.error());
  return trace_of_inverse(matrix.value()) - Exact_rational::one();
}

value deterministic_cycle(const Structural_context::t& context) {
  const auto certificate = Structural_context::cached_deterministic_permutation(context);
  const long n = Structural_context::state_count(context);
  if (!certificate || certificate->cycles.size() != 1 || static_cast<long>(certificate->cycles[0].size()) != n) {
    return Result::error(std::string("not one deterministic cycle"));
  }
  return Exact_rational::make_exn(n - 1, 2);
}

}  // namespace

outcome analyze_dispatch_with_context(const Structural_context::t& context, Query_planner::mode m) {
  const auto structure = Structure::analyze_dispatch_with_context(context).value;
  if (!structure) return {Result::error(failure::Stationary_unavailable), std::nullopt, std::nullopt, std::nullopt};
  if (!structure->irreducible) return {Result::error(failure::Reducible_chain), std::nullopt, structure->stationary, std::nullopt};
  const auto& chain = Structural_context::chain(context);
  const auto& pi = *structure->stationary;
  const auto plan = Query_planner::plan_kemeny(chain, context);
  auto run = Query_planner::run<value>(m, plan, [&] { return generic(chain); },
                                       std::function<value()>([&] { return deterministic_cycle(context); }));
  std::optional<Exact_rational::t> reference;
  if (run.reference) reference = run.reference->value();
  return {run.value.value(), std::move(run.diag), pi, std::move(reference)};
}

}  // namespace Kemeny
