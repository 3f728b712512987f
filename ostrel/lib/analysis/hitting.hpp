#pragma once
// Expected hitting times of a target set from every state, and commute times between two
// states. Certified hypercube walks with one target are solved on the chain of Hamming
// distances, deterministic permutations by walking their cycles, birth-death chains by one
// tridiagonal solve; anything else by the absorbing solve over the states that surely arrive.

#include <optional>
#include <vector>

#include "analysis/passage.hpp"
#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_linear_system.hpp"
#include "foundation/result.hpp"

namespace Hitting {

using values = std::vector<Passage::value>;
// The error side is a dedicated solver declining; it never leaves a planned run.
using result = Result::t<values>;

// Targets are ascending distinct state indices of the context's chain. A checkpoint callback
// keeps the query on the generic solve and receives its elimination checkpoints.
Query_planner::outcome<result> analyze_dispatch_with_context(
    Query_planner::mode m, const Structural_context::t& context, const Passage::indices& targets,
    const Exact_linear_system::checkpoint_callback& checkpoint = {});
Query_planner::outcome<result> analyze_dispatch(Query_planner::mode m, const Validated_chain::t& chain,
                                                const Passage::indices& targets);
values analyze(const Validated_chain::t& chain, const Passage::indices& targets);

struct commute_time {
  Passage::value value;
  Query_planner::outcome<result> forward;   // target {j}
  Query_planner::outcome<result> backward;  // target {i}
};

// E_i[τ_j] + E_j[τ_i], both runs in the one context; infinite with the reason of the first
// infinite part, the forward one first.
commute_time commute(Query_planner::mode m, const Structural_context::t& context, int i, int j);

}  // namespace Hitting
