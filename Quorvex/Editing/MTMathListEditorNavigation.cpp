// Caret navigation: the document order of caret positions, vertical moves between the parts of
// fractions and scripts, and jumps between the branches of one structure.
#include <cmath>

#include "Editing/MTEditingPaths.hpp"
#include "Editing/MTMathListEditor.hpp"
#include "MathList/MTFraction.hpp"

using namespace MTEditingPaths;

namespace {

// The caret position behind an atom's nucleus but in front of its scripts. For x^2 at index 0 it
// lies between the x and the raised 2.
MTMathListIndexPtr nucleusEnd(const MTMathListIndexPtr& prefix, std::uint64_t atomIndex) {
  return hang(prefix, MTMathListIndex::indexAtLocation(atomIndex, at(1), kMTSubIndexTypeNucleus));
}

// Walks the list depth first, so the output is in reading order. For x^2 alone it yields 0, the
// nucleus end of atom 0, superscript 0, superscript 1, and then 1.
void collectPositions(const MTMathList& list, const MTMathListIndexPtr& prefix, std::vector<MTMathListIndexPtr>& out) {
  const auto& atoms = list.atoms();
  for (std::uint64_t i = 0; i <= atoms.size(); ++i) {
    out.push_back(hang(prefix, at(i)));
    // A list of n atoms has n + 1 positions; the last one has no atom to descend into, so the loop
    // must end before atoms[i] is read.
    if (i == atoms.size()) break;
    bool nucleusAdded = false;
    for (const auto branch : branchesOf(*atoms[i])) {
      // An atom with both scripts still gets a single nucleus position, placed ahead of whichever
      // script comes first.
      if (isScript(branch) && !nucleusAdded) {
        out.push_back(nucleusEnd(prefix, i));
        nucleusAdded = true;
      }
      collectPositions(*branchOf(*atoms[i], branch), branchPrefix(prefix, i, branch), out);
    }
  }
}

bool isFraction(const MTMathAtom& atom) {
  return atom.type() == kMTMathAtomFraction && dynamic_cast<const MTFraction*>(&atom) != nullptr;
}

}  // namespace

std::vector<MTMathListIndexPtr> MTMathListEditor::nativeCaretPositions() const {
  std::vector<MTMathListIndexPtr> positions;
  collectPositions(*mathList_, nullptr, positions);
  return positions;
}

// Finds the caret in the flat list of positions and steps from there. A step beyond either end, or
// a caret that matches no position, leaves the caret where it is.
void MTMathListEditor::moveCaretHorizontally(std::int64_t step) {
  if (!insertionIndex_) return;
  const auto positions = nativeCaretPositions();
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (!(*positions[k] == *insertionIndex_)) continue;
    const std::int64_t target = static_cast<std::int64_t>(k) + step;
    if (target >= 0 && target < static_cast<std::int64_t>(positions.size())) setInsertionIndex(positions[target]);
    return;
  }
}

MTMathListIndexPtr MTMathListEditor::indexInBranch(const MTMathList& list, const MTMathListIndexPtr& prefix, bool rightEnd) {
  return hang(prefix, at(rightEnd ? list.atoms().size() : 0));
}

// Works in three stages: walk down the caret's path and record the enclosing atoms, try to enter a
// structure beside the caret, and otherwise move outwards to the opposite part of an enclosing
// structure.
void MTMathListEditor::moveCaretVertically(bool up) {
  if (!insertionIndex_) return;
  struct Record {
    MTMathAtomPtr atom;
    std::uint64_t atomIndex;
    MTMathListSubIndexType type;
    MTMathListIndexPtr prefix;
  };
  std::vector<Record> records;
  MTMathListPtr list = mathList_;
  MTMathListIndexPtr prefix;
  const MTMathListIndex* level = insertionIndex_.get();
  // A nucleus sub-index ends the walk because it names a spot on an atom and not a list of its
  // own. Afterwards list, prefix and level describe the innermost list, and records runs from the
  // outermost atom inwards. A path that no longer fits the list ends the move.
  while (level->subIndex && level->subIndexType != kMTSubIndexTypeNucleus) {
    if (level->atomIndex >= list->atoms().size()) return;
    const MTMathAtomPtr& atom = list->atoms()[level->atomIndex];
    const MTMathListPtr branch = branchOf(*atom, level->subIndexType);
    if (!branch) return;
    records.push_back({atom, level->atomIndex, level->subIndexType, prefix});
    prefix = branchPrefix(prefix, level->atomIndex, level->subIndexType);
    list = branch;
    level = level->subIndex.get();
  }
  const std::uint64_t i = level->atomIndex, n = list->atoms().size();
  if (i > n) return;
  const bool atNucleus = level->subIndexType == kMTSubIndexTypeNucleus;

  // Into a structure next to the caret: the one after it first, then the one before.
  const auto enter = [&](std::uint64_t atomIndex, bool before) {
    const MTMathAtom& atom = *list->atoms()[atomIndex];
    MTMathListSubIndexType type = kMTSubIndexTypeNone;
    // A fraction can be entered from either side, but scripts only from behind their atom or from
    // its nucleus position, where atomIndex i is the carrier itself.
    if (!atNucleus && isFraction(atom)) {
      type = up ? kMTSubIndexTypeNumerator : kMTSubIndexTypeDenominator;
    } else if ((before || atNucleus) && branchOf(atom, up ? kMTSubIndexTypeSuperscript : kMTSubIndexTypeSubscript)) {
      type = up ? kMTSubIndexTypeSuperscript : kMTSubIndexTypeSubscript;
    }
    if (type == kMTSubIndexTypeNone) return false;
    // Coming from behind the structure the caret lands at the branch's right end, and otherwise at
    // its start.
    setInsertionIndex(indexInBranch(*branchOf(atom, type), branchPrefix(prefix, atomIndex, type), before));
    return true;
  };
  if (i < n && enter(i, false)) return;
  if (i > 0 && enter(i - 1, true)) return;

  // Out to the other part of an enclosing fraction or script pair.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    // The innermost record is tried first. A part with nothing further in the wanted direction,
    // such as a numerator when moving up, is passed over in favour of the next enclosing atom.
    MTMathListSubIndexType target = kMTSubIndexTypeNone;
    if (up && record->type == kMTSubIndexTypeSubscript) target = kMTSubIndexTypeSuperscript;
    if (up && record->type == kMTSubIndexTypeDenominator) target = kMTSubIndexTypeNumerator;
    if (!up && record->type == kMTSubIndexTypeSuperscript) target = kMTSubIndexTypeSubscript;
    if (!up && record->type == kMTSubIndexTypeNumerator) target = kMTSubIndexTypeDenominator;
    if (target == kMTSubIndexTypeNone) continue;
    const MTMathListPtr branch = branchOf(*record->atom, target);
    // Moving up from the subscript of an atom that has no superscript puts the caret right after
    // the nucleus.
    if (!branch) {
      setInsertionIndex(nucleusEnd(record->prefix, record->atomIndex));
      return;
    }
    std::vector<MTMathListIndexPtr> candidates;
    collectPositions(*branch, branchPrefix(record->prefix, record->atomIndex, target), candidates);
    const double x = caretRectForIndex(insertionIndex_).x();
    MTMathListIndexPtr nearest;
    double nearestDistance = 0;
    for (const auto& candidate : candidates) {
      // Candidates include positions nested inside the target branch. The strict comparison keeps
      // the earliest one in document order when two are equally near.
      const double d = std::abs(caretRectForIndex(candidate).x() - x);
      if (!nearest || d < nearestDistance) {
        nearest = candidate;
        nearestDistance = d;
      }
    }
    if (nearest) setInsertionIndex(nearest);
    return;
  }
}

// Returns false when the caret is in no branch or sits at a nucleus, which leaves the move to the
// caller. Leaving the structure counts as a move and returns true.
bool MTMathListEditor::moveCaretToSiblingBranch(bool forward) {
  if (!insertionIndex_ || !insertionIndex_->subIndex || insertionIndex_->finalSubIndexType() == kMTSubIndexTypeNucleus) {
    return false;
  }
  const MTMathListIndexPtr holderIndex = insertionIndex_->levelDown();
  const MTMathAtomPtr holder = mathList_->atomAtListIndex(holderIndex.get());
  if (!holder) return false;
  const auto branches = branchesOf(*holder);
  const MTMathListSubIndexType current = insertionIndex_->finalSubIndexType();
  std::int64_t k = -1;
  for (std::size_t j = 0; j < branches.size(); ++j) {
    if (branches[j] == current) k = static_cast<std::int64_t>(j);
  }
  const std::int64_t neighbour = forward ? k + 1 : k - 1;
  // The test on k matters when the current type is not among the holder's branches: k stays -1,
  // and a forward move would otherwise enter branch 0.
  if (k >= 0 && neighbour >= 0 && neighbour < static_cast<std::int64_t>(branches.size())) {
    const MTMathListSubIndexType type = branches[neighbour];
    const MTMathListPtr branch = branchOf(*holder, type);
    setInsertionIndex(holderIndex->levelUpWithSubIndex(at(forward ? 0 : branch->atoms().size()), type));
  } else {
    // Past the last branch the caret goes behind the holder, and before the first one it goes in
    // front. For a holder at index 2 these are positions 3 and 2.
    setInsertionIndex(forward ? holderIndex->next() : holderIndex);
  }
  return true;
}
