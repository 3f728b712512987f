#pragma once
// A position in a nested math list: an atom index in the top list and, when the position lies
// inside that atom, the branch it continues into (scripts, numerator, radicand, inner list...)
// with the position inside it, and so on down. Operations answer new indexes.

#include <cstdint>
#include <memory>
#include <string>

enum MTMathListSubIndexType : std::uint32_t {
  kMTSubIndexTypeNone = 0,
  kMTSubIndexTypeNucleus = 1,
  kMTSubIndexTypeSuperscript = 2,
  kMTSubIndexTypeSubscript = 3,
  kMTSubIndexTypeNumerator = 4,
  kMTSubIndexTypeDenominator = 5,
  kMTSubIndexTypeRadicand = 6,
  kMTSubIndexTypeDegree = 7,
  kMTSubIndexTypeInner = 8,
};

class MTMathListIndex;
using MTMathListIndexPtr = std::shared_ptr<MTMathListIndex>;

class MTMathListIndex {
 public:
  MTMathListIndex(std::uint64_t atomIndex, MTMathListIndexPtr subIndex, MTMathListSubIndexType type)
      : subIndexType(type), atomIndex(atomIndex), subIndex(std::move(subIndex)) {}

  static MTMathListIndexPtr level0Index(std::uint64_t atomIndex);
  static MTMathListIndexPtr indexAtLocation(std::uint64_t atomIndex, MTMathListIndexPtr subIndex,
                                            MTMathListSubIndexType type);

  // Which branch the path continues into; none where it ends here.
  MTMathListSubIndexType subIndexType;
  // The atom's index at this level; where the path ends, also a caret position (the list's count
  // is after the last atom).
  std::uint64_t atomIndex;
  // The position inside the branch. Absent with a branch type, the index names the branch itself.
  MTMathListIndexPtr subIndex;

  // This path one level deeper at its innermost level.
  MTMathListIndexPtr levelUpWithSubIndex(const MTMathListIndexPtr& subIndex, MTMathListSubIndexType type) const;
  // This path without its innermost level; null for a one-level index.
  MTMathListIndexPtr levelDown() const;
  // One step back at the innermost level, or null at its start.
  MTMathListIndexPtr previous() const;
  // One step forward at the innermost level (unbounded); a nucleus path moves to the next atom.
  MTMathListIndexPtr next() const;
  bool hasSubIndexOfType(MTMathListSubIndexType type) const;
  bool isAtBeginningOfLine() const { return finalIndex() == 0; }
  // True when both paths lead into the same list.
  bool isAtSameLevel(const MTMathListIndex& other) const;
  std::uint64_t finalIndex() const;
  MTMathListSubIndexType finalSubIndexType() const;

  bool isEqualToIndex(const MTMathListIndex& other) const;
  friend bool operator==(const MTMathListIndex& a, const MTMathListIndex& b) { return a.isEqualToIndex(b); }
  // 961 × atomIndex + 31 × type + the sub-index's hash, wrapping.
  std::uint64_t hash() const;

  // "[2]", "[2, 4:[1]]".
  std::u16string description() const;
};
