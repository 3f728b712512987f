#pragma once
// The expected cover time from every start state: the expected number of steps until every
// state has been visited, computed exactly on the chain of visited sets.

#include <cstddef>
#include <vector>

#include "analysis/augmented.hpp"
#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/result.hpp"

namespace Cover {

struct result {
  // One per state in chain order; infinite "cover_not_certain" where the walk may never visit
  // every state.
  std::vector<Passage::value> values;
  std::size_t pair_count = 0;
};

Result::t<result, Augmented::failure> analyze(const Validated_chain::t& chain);

}  // namespace Cover
