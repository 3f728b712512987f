/*
 * Hands the chain to the augmented-set solver with one mark per state, and repackages the values
 * and pair count.
 */
#include "analysis/cover.hpp"

namespace Cover {

Result::t<result, Augmented::failure> analyze(const Validated_chain::t& chain) {
  const int n = static_cast<int>(Validated_chain::state_count(chain));
  // The start state counts as visited at step 0, and each step marks the state it enters.
  const Augmented::rule visits{n, [](int state) { return std::optional<int>(state); },
                               [](int, int to) { return std::optional<int>(to); }};
  std::vector<int> starts(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) starts[static_cast<std::size_t>(i)] = i;
  auto out = Augmented::expected_completion(chain, visits, starts, Passage::reason::Cover_not_certain);
  if (!out) return Result::error(out.error());
  return result{std::move(out.value().values), out.value().pair_count};
}

}  // namespace Cover
