#pragma once
// A set of distinct integers 0 … n−1 that gives up its smallest first: one bit per integer,
// over a summary bit per word of the level below, up to a single word. An entry or the
// smallest costs a handful of word operations per level (four levels for 16 million
// integers), and the lowest level, n / 8 bytes, stays in the nearest caches where a heap of
// the same entries would not.

#include <cstdint>
#include <vector>

namespace Vannic::Rank_queue {

class t {
 public:
  explicit t(int n);
  bool empty() const { return levels_.back()[0] == 0; }
  // Enters r; r must be in range and not in the set.
  void push(int r);
  // Takes out the smallest; the set must not be empty.
  int pop();

 private:
  std::vector<std::vector<std::uint64_t>> levels_;  // levels_[0]: one bit per integer
};

}  // namespace Vannic::Rank_queue
