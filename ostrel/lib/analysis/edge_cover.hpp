#pragma once
// The expected edge-cover time from every start state: the expected number of steps until every
// transition of positive probability has been traversed, self-loops left out on request.

#include <cstddef>
#include <vector>

#include "analysis/augmented.hpp"
#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/result.hpp"

namespace Edge_cover {

struct edge {
  int from = 0;
  int to = 0;
  bool operator==(const edge&) const = default;
};

struct result {
  // By increasing source, then increasing target.
  std::vector<edge> edges;
  // One per state in chain order; infinite "edge_cover_not_certain" where the walk may never
  // traverse every edge.
  std::vector<Passage::value> values;
  std::size_t pair_count = 0;
};

Result::t<result, Augmented::failure> analyze(const Validated_chain::t& chain, bool ignore_self_loops);

}  // namespace Edge_cover
