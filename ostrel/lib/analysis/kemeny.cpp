#include "analysis/kemeny.hpp"

#include <string>
#include <vector>

#include "analysis/structure.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/sparse_determinant.hpp"

namespace Kemeny {

namespace {

using value = Result::t<Exact_rational::t>;

// trace((I − P + Π)^{-1}) − 1. Any rank-one term 1·uᵀ with uᵀ1 = 1 in place of Π = 1·πᵀ
// leaves the trace of the inverse unchanged, so the matrix is I − P + 1·e_0ᵀ: it keeps the small
// denominators and the sparsity of P instead of the dense Π and the denominators of π, which are
// often far larger. Its principal minors are all positive for an irreducible chain, so the
// elimination behind the trace needs no row exchange.
value generic(const Validated_chain::t& chain) {
  const auto& p = Validated_chain::stochastic_matrix(chain);
  const std::size_t n = p.order();
  std::vector<std::vector<Exact_matrix::term>> terms(n);
  for (std::size_t i = 0; i < n; ++i) {
    terms[i].emplace_back(0, Exact_rational::one());
    terms[i].emplace_back(i, Exact_rational::one());
    for (const auto& e : p.nonzeros(i)) terms[i].emplace_back(e.column, -*e.value);
  }
  return Sparse_determinant::trace_of_inverse(Exact_matrix::sum_terms(std::move(terms))) - Exact_rational::one();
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
