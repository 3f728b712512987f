#pragma once
// Splitting probabilities: from every state, the probability of reaching a set A before a set
// B (A ∖ B counts as A). Certified hypercube walks with one-state sets are solved on the
// two-boundary quotient, deterministic permutations by walking their cycles, birth-death chains
// by one tridiagonal solve; anything else by the solve over the states that can reach A ∖ B
// without meeting B.

#include <vector>

#include "analysis/passage.hpp"
#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/result.hpp"

namespace Splitting {

using values = std::vector<Exact_rational::t>;
// The error side is a dedicated solver declining; it never leaves a planned run.
using result = Result::t<values>;

// A and B are ascending distinct state indices of the context's chain. A checkpoint callback
// keeps the query on the generic solve and receives its elimination checkpoints.
Query_planner::outcome<result> analyze_dispatch_with_context(
    Query_planner::mode m, const Structural_context::t& context, const Passage::indices& a,
    const Passage::indices& b, const Exact_linear_system::checkpoint_callback& checkpoint = {});
Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain,
                                                const Passage::indices& a, const Passage::indices& b);
values analyze(const Validated_chain::t& chain, const Passage::indices& a, const Passage::indices& b);

}  // namespace Splitting
