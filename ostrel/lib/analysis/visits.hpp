#pragma once
// Expected visits to every state during one excursion from a start state until the chain
// enters a target set at a positive time (a return to the start alone is answered from the
// stationary distribution of its class), and expected visit counts over the first T steps
// under a starting distribution.

#include <vector>

#include "analysis/passage.hpp"
#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/result.hpp"

namespace Visits {

using values = std::vector<Passage::value>;
// The error side is a dedicated solver declining; it never leaves a planned run.
using result = Result::t<values>;

// Targets are ascending distinct state indices of the context's chain.
Query_planner::outcome<result> analyze_dispatch_with_context(
    Query_planner::mode m, const Structural_context::t& context, int start, const Passage::indices& targets,
    const Exact_linear_system::checkpoint_callback& checkpoint = {});
Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain, int start,
                                                const Passage::indices& targets);
values analyze(const Validated_chain::t& chain, int start, const Passage::indices& targets);

// c_j = Σ_{t < steps} (v P^t)_j, one entry per state.
std::vector<Exact_rational::t> counts(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& v,
                                      long steps);

}  // namespace Visits
