/*
 * Describes runs of atoms by a start path and a length, and joins them. The constructor refuses a
 * null start, which lets the other methods use start_ without checking it. The length counts atoms
 * at the path's innermost level, so subIndexRange can drop the outer level and keep it, and
 * unionRange can compute with final indexes alone.
 */
#include "MathList/MTMathListRange.hpp"

#include <algorithm>

#include "Support/MTException.hpp"
#include "Support/MTUnicode.hpp"

MTMathListRange::MTMathListRange(MTMathListIndexPtr start, std::uint64_t length) : start_(std::move(start)), length_(length) {
  MTException::require(start_ != nullptr, "Invalid parameter not satisfying: start");
}

MTMathListRange MTMathListRange::makeRange(MTMathListIndexPtr start, std::uint64_t length) {
  return MTMathListRange(std::move(start), length);
}

MTMathListRange MTMathListRange::makeRangeForIndex(std::uint64_t atomIndex) {
  return MTMathListRange(MTMathListIndex::level0Index(atomIndex), 1);
}

MTMathListRange MTMathListRange::makeRangeForRange(std::uint64_t location, std::uint64_t length) {
  return MTMathListRange(MTMathListIndex::level0Index(location), length);
}

std::shared_ptr<MTMathListRange> MTMathListRange::subIndexRange() const {
  // Tested first because the constructor would raise on a null start.
  if (!start_->subIndex) return nullptr;
  return std::make_shared<MTMathListRange>(start_->subIndex, length_);
}

MTMathListRange::Span MTMathListRange::finalRange() const { return {start_->finalIndex(), length_}; }

MTMathListRange MTMathListRange::unionRange(const MTMathListRange& other) const {
  MTException::require(start_->isAtSameLevel(*other.start_), "Cannot union ranges at different levels: " +
                                                                 MTUnicode::toUTF8(description()) + ", " +
                                                                 MTUnicode::toUTF8(other.description()));
  const Span r1 = finalRange();
  const Span r2 = other.finalRange();
  const std::uint64_t location = std::min(r1.location, r2.location);
  // ([3], 2) and ([6], 1) give location 3 and end max(5, 7) = 7, so length 4; atom 5, which
  // neither covers, is included.
  const std::uint64_t end = std::max(r1.location + r1.length, r2.location + r2.length);
  // Reusing the start of the range that begins first keeps the full path, which the spans no
  // longer carry.
  return MTMathListRange(location == r1.location ? start_ : other.start_, end - location);
}

MTMathListRange MTMathListRange::unionRanges(const std::vector<MTMathListRange>& ranges) {
  MTException::require(!ranges.empty(), "Need to union at least one range");
  MTMathListRange result = ranges.front();
  // Each union stays at the first range's level, so a single range from another level makes the
  // whole call fail.
  for (std::size_t i = 1; i < ranges.size(); ++i) result = result.unionRange(ranges[i]);
  return result;
}

std::u16string MTMathListRange::description() const {
  return u"(" + start_->description() + u", " + MTUnicode::decimal(static_cast<std::int64_t>(length_)) + u")";
}
