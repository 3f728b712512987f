#pragma once
// The cover-time operation, and the parts of its document the edge-cover operation writes the
// same way: the limit failures of the augmented chain, per-state entries and the starting
// distribution's entry.

#include <string>
#include <vector>

#include "analysis/augmented.hpp"
#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/analysis_compat.hpp"
#include "compatibility/canonical_value.hpp"

namespace Cover_compat {

Canonical_value::t invoke(const std::string& name, const std::vector<Canonical_value::t>& args);

// {ok false, status "failed", error "augmented_state_space_limit" or "augmented_equation_limit",
// message, limit}.
Canonical_value::t limit_failure(Augmented::failure f);
// One entry per state in chain order; infinite entries carry `explanation`.
Canonical_value::t entries(const Validated_chain::t& chain, const std::vector<Passage::value>& values,
                           const std::string& explanation);
// The entry of the starting distribution's average, Null when there is no distribution.
Canonical_value::t start_entry(const Analysis_compat::starting_distribution_t& start,
                               const std::vector<Passage::value>& values, const std::string& explanation);

}  // namespace Cover_compat
