/*
 * Keeps every summary bit equal to "the word below is not empty", which lets both operations stop
 * climbing early.
 */
#include "rank_queue.hpp"

#include <bit>

namespace Vannic::Rank_queue {

// For n = 5000 the levels hold 79, 2 and 1 words; the loop body runs at least once, so a top word
// exists even for n = 0.
t::t(int n) {
  std::size_t bits = n > 0 ? static_cast<std::size_t>(n) : 1;
  do {
    const std::size_t words = (bits + 63) / 64;
    levels_.emplace_back(words, 0);
    bits = words;
  } while (bits > 1);
}

void t::push(int r) {
  auto i = static_cast<std::size_t>(r);
  for (std::vector<std::uint64_t>& level : levels_) {
    std::uint64_t& word = level[i / 64];
    const bool was_empty = word == 0;
    word |= std::uint64_t{1} << (i % 64);
    // The word already had a bit, so its summaries above are set.
    if (!was_empty) return;
    i /= 64;
  }
}

int t::pop() {
  std::size_t i = 0;
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) i = i * 64 + static_cast<std::size_t>(std::countr_zero((*level)[i]));
  const int smallest = static_cast<int>(i);
  for (std::vector<std::uint64_t>& level : levels_) {
    std::uint64_t& word = level[i / 64];
    word &= word - 1;  // the smallest bit of its word is the one taken
    if (word != 0) break;
    i /= 64;
  }
  return smallest;
}

}  // namespace Vannic::Rank_queue
