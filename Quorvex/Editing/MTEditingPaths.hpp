#pragma once
// Paths through a nested formula for its editor: the branches of an atom in editing order, a
// position hung below a branch prefix, and the list that holds a position's innermost level.

#include <optional>
#include <vector>

#include "MathList/MTMathList.hpp"
#include "MathList/MTMathListIndex.hpp"

namespace MTEditingPaths {

// Fraction numerator then denominator; radical degree (when present) then radicand; a delimited
// group's inner list; then the subscript and the superscript when present.
std::vector<MTMathListSubIndexType> branchesOf(const MTMathAtom& atom, bool withScripts = true);
// The list of one of those branches; null when the atom has none.
MTMathListPtr branchOf(const MTMathAtom& atom, MTMathListSubIndexType type);
bool isScript(MTMathListSubIndexType type);
// Whether the atom is the placeholder of an empty slot.
bool isPlaceholder(const MTMathAtomPtr& atom);
// The position of an atom of the outermost list.
MTMathListIndexPtr at(std::uint64_t atomIndex);

// The prefix (an index whose innermost level names a branch and has no position yet) with the
// tail hung below it; without a prefix, the tail.
MTMathListIndexPtr hang(const MTMathListIndexPtr& prefix, MTMathListIndexPtr tail);
// The branch prefix (location, type) below a prefix.
MTMathListIndexPtr branchPrefix(const MTMathListIndexPtr& prefix, std::uint64_t location, MTMathListSubIndexType type);

// The list that holds the index's innermost position (a nucleus level counts as its atom's list)
// and the atom index there; absent when the path leaves the formula.
struct Level {
  MTMathListPtr list;
  std::uint64_t atomIndex;
};
std::optional<Level> innermostLevel(const MTMathListPtr& root, const MTMathListIndex& index);

}  // namespace MTEditingPaths
