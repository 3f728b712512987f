#pragma once
// The Kemeny constant of an irreducible chain: K = Σ_j π_j E_i[τ_j], the same from every start
// i, computed as trace(Z) − 1 with the fundamental matrix Z = (I − P + Π)^{-1}. A deterministic
// cycle of n states has K = (n − 1)/2.

#include <optional>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_rational.hpp"
#include "foundation/result.hpp"

namespace Kemeny {

enum class failure { Reducible_chain, Stationary_unavailable };

struct outcome {
  Result::t<Exact_rational::t, failure> value;
  std::optional<Query_planner::diagnostics> diagnostics;  // absent when no query was planned
  std::optional<std::vector<Exact_rational::t>> stationary;
  std::optional<Exact_rational::t> reference;  // the generic value, when compared with it
};

outcome analyze_dispatch_with_context(const Structural_context::t& context,
                                      Query_planner::mode m = Query_planner::mode::Automatic);

}  // namespace Kemeny
