#pragma once
// A starting distribution moved forward by a number of steps, exactly. A point mass on a
// certified hypercube walk is evolved on the (d + 1)-state chain of Hamming distances from its
// start instead of the 2^d-state chain: by symmetry the walk is uniform on each shell.

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/query_planner.hpp"
#include "analysis/structural_context.hpp"
#include "foundation/exact_matrix.hpp"
#include "foundation/result.hpp"

namespace Evolution {

using distribution = std::vector<Exact_rational::t>;
// The evolved distribution, or the validation message of a vector that is not a probability
// vector of the chain's length.
using value = Result::t<distribution>;

Query_planner::outcome<value> evolve_dispatch(Query_planner::mode m,
                                              const std::optional<Exact_matrix::progress_callback>& progress,
                                              const Structural_context::t& context, const distribution& v,
                                              const mpz_class& steps);
Query_planner::outcome<value> evolve_dispatch_with_context(
    const std::optional<Exact_matrix::progress_callback>& progress, const Structural_context::t& context,
    const distribution& v, const mpz_class& steps);

}  // namespace Evolution
