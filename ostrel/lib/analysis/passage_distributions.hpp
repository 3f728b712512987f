#pragma once
// Exact laws of hitting times up to a horizon: the first-passage distribution of a target set
// under a starting distribution, and the distribution of a state's first positive return time.
// Each steps a distribution over the nonzero transitions and removes the mass that arrived.

#include <vector>

#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Passage_distributions {

struct law {
  std::vector<Exact_rational::t> probabilities;
  Exact_rational::t tail;  // the mass that has not arrived by the horizon
};

// P_v(τ_A = t) for t = 0 … horizon, and P_v(τ_A > horizon).
law first_passage(const Validated_chain::t& chain, const Passage::indices& targets,
                  const std::vector<Exact_rational::t>& v, long horizon);
// P_i(τ_i^+ = t) for t = 1 … horizon, and P_i(τ_i^+ > horizon).
law positive_return(const Validated_chain::t& chain, int state, long horizon);

}  // namespace Passage_distributions
