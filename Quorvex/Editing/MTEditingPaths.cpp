/*
 * Builds and resolves paths through nested lists. An index is a chain of levels, each giving an
 * atom and the branch to enter. New positions are made by joining a tail to the open end of a
 * prefix, and innermostLevel goes the other way, following a chain branch by branch to the list it
 * ends in.
 */
#include "Editing/MTEditingPaths.hpp"

#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTRadical.hpp"

namespace MTEditingPaths {

std::vector<MTMathListSubIndexType> branchesOf(const MTMathAtom& atom, bool withScripts) {
  std::vector<MTMathListSubIndexType> branches;
  if (atom.type() == kMTMathAtomFraction && dynamic_cast<const MTFraction*>(&atom)) {
    branches = {kMTSubIndexTypeNumerator, kMTSubIndexTypeDenominator};
  } else if (const auto* radical = atom.type() == kMTMathAtomRadical ? dynamic_cast<const MTRadical*>(&atom) : nullptr) {
    if (radical->degree) branches.push_back(kMTSubIndexTypeDegree);
    branches.push_back(kMTSubIndexTypeRadicand);
  } else if (dynamic_cast<const MTInner*>(&atom)) {
    branches.push_back(kMTSubIndexTypeInner);
  }
  if (withScripts) {
    if (atom.subScript()) branches.push_back(kMTSubIndexTypeSubscript);
    if (atom.superScript()) branches.push_back(kMTSubIndexTypeSuperscript);
  }
  return branches;
}

MTMathListPtr branchOf(const MTMathAtom& atom, MTMathListSubIndexType type) {
  // The inner list of a delimited group is looked up here; the other branch types are left to
  // MTMathList.
  if (type == kMTSubIndexTypeInner) {
    const auto* inner = dynamic_cast<const MTInner*>(&atom);
    return inner ? inner->innerList : nullptr;
  }
  return MTMathList::branchList(atom, type);
}

bool isScript(MTMathListSubIndexType type) {
  return type == kMTSubIndexTypeSuperscript || type == kMTSubIndexTypeSubscript;
}

bool isPlaceholder(const MTMathAtomPtr& atom) { return atom && atom->type() == kMTMathAtomPlaceholder; }

MTMathListIndexPtr at(std::uint64_t atomIndex) { return MTMathListIndex::level0Index(atomIndex); }

// Rebuilds the chain level by level and does not write to the prefix, so one prefix can serve
// several positions. The prefix (2, numerator) with the tail (0) gives atom 2, numerator, position
// 0.
MTMathListIndexPtr hang(const MTMathListIndexPtr& prefix, MTMathListIndexPtr tail) {
  if (!prefix) return tail;
  if (prefix->subIndex) {
    return MTMathListIndex::indexAtLocation(prefix->atomIndex, hang(prefix->subIndex, std::move(tail)),
                                            prefix->subIndexType);
  }
  return MTMathListIndex::indexAtLocation(prefix->atomIndex, std::move(tail), prefix->subIndexType);
}

MTMathListIndexPtr branchPrefix(const MTMathListIndexPtr& prefix, std::uint64_t location, MTMathListSubIndexType type) {
  return hang(prefix, MTMathListIndex::indexAtLocation(location, nullptr, type));
}

std::optional<Level> innermostLevel(const MTMathListPtr& root, const MTMathListIndex& index) {
  MTMathListPtr list = root;
  const MTMathListIndex* level = &index;
  while (list) {
    // The atom index is returned without a comparison with the list's size, since a caret may
    // stand after the last atom; callers that need a limit check it themselves.
    if (level->subIndexType == kMTSubIndexTypeNone || level->subIndexType == kMTSubIndexTypeNucleus) {
      return Level{list, level->atomIndex};
    }
    // Entering a branch needs an existing atom, so here the end position is refused.
    if (level->atomIndex >= list->atoms().size() || !level->subIndex) return std::nullopt;
    list = branchOf(*list->atoms()[level->atomIndex], level->subIndexType);
    level = level->subIndex.get();
  }
  return std::nullopt;
}

}  // namespace MTEditingPaths
