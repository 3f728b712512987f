#include "analysis/kemeny.hpp"

#include <string>
#include <variant>

#include "analysis/structure.hpp"
#include "foundation/exact_backend.hpp"
#include "foundation/invalid_argument.hpp"

namespace Kemeny {

namespace {

using value = Result::t<Exact_rational::t>;

// trace((I − P + Π)^{-1}) − 1, one exact solve per diagonal entry. Any rank-one term 1·uᵀ with
// uᵀ1 = 1 in place of Π = 1·πᵀ leaves the trace of the inverse unchanged, so the solves use
// u = e_0: the matrix keeps the small denominators of P instead of those of π, which are often
// far larger.
value generic(const Validated_chain::t& chain) {
  const auto& p = Validated_chain::stochastic_matrix(chain).entries();
  const std::size_t n = p.size();
  Exact_linear_system::matrix m(n, Exact_linear_system::vector(n));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      m[i][j] = (i == j ? Exact_rational::one() : Exact_rational::zero()) - p[i][j] +
                (j == 0 ? Exact_rational::one() : Exact_rational::zero());
    }
  }
  Exact_rational::t trace = Exact_rational::zero();
  Exact_linear_system::vector unit(n, Exact_rational::zero());
  for (std::size_t j = 0; j < n; ++j) {
    unit[j] = Exact_rational::one();
    const auto solved = Exact_backend::solve_linear_system({}, m, unit);
    const auto* z = std::get_if<Exact_linear_system::unique>(&solved);
    if (!z) throw Invalid_argument("Kemeny.analyze: singular fundamental system");
    trace += z->solution[j];
    unit[j] = Exact_rational::zero();
  }
  return trace - Exact_rational::one();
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
