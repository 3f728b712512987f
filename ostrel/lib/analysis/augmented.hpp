#pragma once
// Walks that collect items (states visited, transitions traversed) as a larger chain of pairs
// (current state, set of items already seen), whose expected time until every item has been seen
// is an exact hitting time. The pairs are found breadth first from the starts under two limits,
// so an exponential number of seen-sets stops the search quickly instead of exhausting memory.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/passage.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/result.hpp"

namespace Augmented {

// The most pairs the search may discover, and the most successor terms over the pairs that are
// not complete.
inline constexpr std::size_t max_states = 8192;
inline constexpr std::size_t max_terms = 65536;

// What a walk collects: items 0 … item_count − 1, at most one where it starts and at most one
// per move. A pair is complete when every item has been seen; complete pairs stop.
struct rule {
  int item_count = 0;
  std::function<std::optional<int>(int state)> at_start;
  std::function<std::optional<int>(int from, int to)> on_move;
};

enum class failure { State_limit, Equation_limit };

struct completion {
  // One per start: the expected steps until complete, or infinite with the caller's reason when
  // the walk may never complete from there.
  std::vector<Passage::value> values;
  std::size_t pair_count = 0;
  std::size_t term_count = 0;
};

// Starts are states, each with the item it shows (repeated starts share one pair). More than
// `max_states` distinct starts fail before any seen-set is built.
Result::t<completion, failure> expected_completion(const Validated_chain::t& chain, const rule& collect,
                                                   const std::vector<int>& starts, Passage::reason not_certain);

}  // namespace Augmented
