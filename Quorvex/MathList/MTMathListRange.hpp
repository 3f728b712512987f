#pragma once
// A run of consecutive atoms at the innermost level of a list position.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MathList/MTMathListIndex.hpp"

class MTMathListRange {
 public:
  MTMathListRange(MTMathListIndexPtr start, std::uint64_t length);

  static MTMathListRange makeRange(MTMathListIndexPtr start, std::uint64_t length = 1);
  static MTMathListRange makeRangeForIndex(std::uint64_t atomIndex);
  static MTMathListRange makeRangeForRange(std::uint64_t location, std::uint64_t length);

  const MTMathListIndexPtr& start() const { return start_; }
  std::uint64_t length() const { return length_; }

  // The same length one level down; absent when the start has no sub-index.
  std::shared_ptr<MTMathListRange> subIndexRange() const;
  // The start's final index and the length.
  struct Span {
    std::uint64_t location;
    std::uint64_t length;
    friend bool operator==(const Span&, const Span&) = default;
  };
  Span finalRange() const;
  // The smallest range at the same level covering both; ranges at different levels are an
  // internal inconsistency.
  MTMathListRange unionRange(const MTMathListRange& other) const;
  static MTMathListRange unionRanges(const std::vector<MTMathListRange>& ranges);

  // "([3], 2)".
  std::u16string description() const;

 private:
  MTMathListIndexPtr start_;
  std::uint64_t length_;
};
