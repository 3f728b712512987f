/*
 * Builds, steps through and compares positions, which are linked chains with one node per nesting
 * level. The methods recurse along subIndex, and a node of type none marks the path's end.
 * Operations leave the chain they start from unchanged and make new nodes along the way, though
 * the old and new paths may share a tail.
 */
#include "MathList/MTMathListIndex.hpp"

#include "Support/MTUnicode.hpp"

MTMathListIndexPtr MTMathListIndex::level0Index(std::uint64_t atomIndex) {
  return std::make_shared<MTMathListIndex>(atomIndex, nullptr, kMTSubIndexTypeNone);
}

MTMathListIndexPtr MTMathListIndex::indexAtLocation(std::uint64_t atomIndex, MTMathListIndexPtr subIndex,
                                                    MTMathListSubIndexType type) {
  return std::make_shared<MTMathListIndex>(atomIndex, std::move(subIndex), type);
}

MTMathListIndexPtr MTMathListIndex::levelUpWithSubIndex(const MTMathListIndexPtr& sub, MTMathListSubIndexType type) const {
  // Only the node that ends the path is given the new branch: [2] with sub [0] and type 4 becomes
  // [2, 4:[0]].
  if (subIndexType == kMTSubIndexTypeNone) return indexAtLocation(atomIndex, sub, type);
  return indexAtLocation(atomIndex, subIndex ? subIndex->levelUpWithSubIndex(sub, type) : nullptr, subIndexType);
}

MTMathListIndexPtr MTMathListIndex::levelDown() const {
  if (subIndexType == kMTSubIndexTypeNone) return nullptr;
  MTMathListIndexPtr down = subIndex ? subIndex->levelDown() : nullptr;
  // A null from below means the level beneath was the last, so the branch is cut here: [2, 4:[1]]
  // becomes [2].
  if (!down) return level0Index(atomIndex);
  return indexAtLocation(atomIndex, down, subIndexType);
}

MTMathListIndexPtr MTMathListIndex::previous() const {
  if (subIndexType == kMTSubIndexTypeNone) return atomIndex == 0 ? nullptr : level0Index(atomIndex - 1);
  MTMathListIndexPtr back = subIndex ? subIndex->previous() : nullptr;
  // Does not step out of the branch: [2, 4:[0]] gives null, not [1].
  if (!back) return nullptr;
  return indexAtLocation(atomIndex, back, subIndexType);
}

MTMathListIndexPtr MTMathListIndex::next() const {
  if (subIndexType == kMTSubIndexTypeNone) return level0Index(atomIndex + 1);
  // The whole atom is stepped over and the sub-index kept, so [1, 1:[1]] becomes [2, 1:[1]].
  if (subIndexType == kMTSubIndexTypeNucleus) return indexAtLocation(atomIndex + 1, subIndex, subIndexType);
  return indexAtLocation(atomIndex, subIndex ? subIndex->next() : nullptr, subIndexType);
}

bool MTMathListIndex::hasSubIndexOfType(MTMathListSubIndexType type) const {
  if (subIndexType == type) return true;
  return subIndex && subIndex->hasSubIndexOfType(type);
}

bool MTMathListIndex::isAtSameLevel(const MTMathListIndex& other) const {
  if (subIndexType != other.subIndexType) return false;
  if (subIndexType == kMTSubIndexTypeNone) return true;
  // Atom indexes may differ only where the paths end: [3] and [5] share a list, but [2, 4:[0]] and
  // [1, 4:[0]] lie in different numerators.
  return atomIndex == other.atomIndex && subIndex && other.subIndex && subIndex->isAtSameLevel(*other.subIndex);
}

std::uint64_t MTMathListIndex::finalIndex() const {
  if (subIndexType == kMTSubIndexTypeNone) return atomIndex;
  return subIndex ? subIndex->finalIndex() : 0;
}

MTMathListSubIndexType MTMathListIndex::finalSubIndexType() const {
  // Stops one node early, because the node that ends a path has type none itself: [2, 4:[1]]
  // answers 4.
  if (!subIndex || !subIndex->subIndex) return subIndexType;
  return subIndex->finalSubIndexType();
}

bool MTMathListIndex::isEqualToIndex(const MTMathListIndex& other) const {
  if (atomIndex != other.atomIndex || subIndexType != other.subIndexType) return false;
  if (!subIndex && !other.subIndex) return true;
  return subIndex && other.subIndex && subIndex->isEqualToIndex(*other.subIndex);
}

std::uint64_t MTMathListIndex::hash() const {
  // For example, [2, 4:[1]] hashes to 1922 + 124 + 961 = 3007.
  return 961 * atomIndex + 31 * static_cast<std::uint64_t>(subIndexType) + (subIndex ? subIndex->hash() : 0);
}

std::u16string MTMathListIndex::description() const {
  const std::u16string at = MTUnicode::decimal(static_cast<std::int64_t>(atomIndex));
  if (!subIndex) return u"[" + at + u"]";
  return u"[" + at + u", " + MTUnicode::decimal(subIndexType) + u":" + subIndex->description() + u"]";
}
