// Editing a math list at a nested position.
#include "MathList/MTAccent.hpp"
#include "MathList/MTColoredAtom.hpp"
#include "MathList/MTFraction.hpp"
#include "MathList/MTInner.hpp"
#include "MathList/MTMathBox.hpp"
#include "MathList/MTMathGroup.hpp"
#include "MathList/MTMathList.hpp"
#include "MathList/MTMathStack.hpp"
#include "MathList/MTOverLine.hpp"
#include "MathList/MTRadical.hpp"
#include "MathList/MTUnderLine.hpp"
#include "Support/MTException.hpp"

namespace {

[[noreturn]] void raiseOutOfBounds(std::uint64_t index, std::size_t count) {
  throw MTException(MTException::Kind::range,
                    "Index " + std::to_string(index) + " is out of bounds for list of size " + std::to_string(count));
}

// A sub-list of an atom: a script, a part of a fraction or radical, or an inner list.
bool isBranch(MTMathListSubIndexType type) {
  // Relies on the enum's order: superscript (2) to inner (8) are branches, while none (0) and
  // nucleus (1) fall outside. A new branch type must lie between these two ends.
  return type >= kMTSubIndexTypeSuperscript && type <= kMTSubIndexTypeInner;
}

// The inner list of any atom that wraps one.
MTMathListPtr innerListOf(const MTMathAtom& atom) {
  // The first class that matches decides, so an atom of one of these classes with no list set
  // gives null, just like an atom that wraps nothing.
  if (const auto* a = dynamic_cast<const MTInner*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTMathGroup*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTOverLine*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTUnderLine*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTAccent*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTMathBox*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTColoredAtom*>(&atom)) return a->innerList;
  if (const auto* a = dynamic_cast<const MTMathStack*>(&atom)) return a->innerList;
  return nullptr;
}

const MTFraction* fractionOf(const MTMathAtom& atom) {
  // The type tag and the class must both fit; an atom with only one of them counts as no fraction.
  return atom.type() == kMTMathAtomFraction ? dynamic_cast<const MTFraction*>(&atom) : nullptr;
}

const MTRadical* radicalOf(const MTMathAtom& atom) {
  return atom.type() == kMTMathAtomRadical ? dynamic_cast<const MTRadical*>(&atom) : nullptr;
}

// The branch list for an edit that must reach into it.
MTMathList& editedBranch(const MTMathAtomPtr& atom, MTMathListSubIndexType type, std::uint64_t atomIndex) {
  // These checks choose a more telling message for a missing script, fraction or radical. A
  // radical whose degree is unset passes here and is caught by the general check after the switch.
  switch (type) {
    case kMTSubIndexTypeSuperscript:
      MTException::require(atom->superScript() != nullptr, "No superscript for atom at index " + std::to_string(atomIndex));
      break;
    case kMTSubIndexTypeSubscript:
      MTException::require(atom->subScript() != nullptr, "No subscript for atom at index " + std::to_string(atomIndex));
      break;
    case kMTSubIndexTypeNumerator:
    case kMTSubIndexTypeDenominator:
      MTException::require(fractionOf(*atom) != nullptr, "No fraction found at index " + std::to_string(atomIndex));
      break;
    case kMTSubIndexTypeRadicand:
    case kMTSubIndexTypeDegree:
      MTException::require(radicalOf(*atom) != nullptr, "No radical found at index " + std::to_string(atomIndex));
      break;
    default: break;
  }
  const MTMathListPtr list = MTMathList::branchList(*atom, type);
  MTException::require(list != nullptr, "No list in branch " + std::to_string(type) + " of the atom at index " + std::to_string(atomIndex));
  // The reference stays valid after the local pointer goes, because the atom still holds the list.
  return *list;
}

const MTMathAtomPtr& atomAt(const std::vector<MTMathAtomPtr>& atoms, std::uint64_t index) {
  // Stricter than the first check in insertAtomAtListIndex, which lets the end position through: a
  // nucleus or branch path needs an atom that exists.
  if (index >= atoms.size()) raiseOutOfBounds(index, atoms.size());
  return atoms[index];
}

}  // namespace

MTMathListPtr MTMathList::branchList(const MTMathAtom& atom, MTMathListSubIndexType type) {
  switch (type) {
    case kMTSubIndexTypeSuperscript: return atom.superScript();
    case kMTSubIndexTypeSubscript: return atom.subScript();
    case kMTSubIndexTypeNumerator: return fractionOf(atom) ? fractionOf(atom)->numerator : nullptr;
    case kMTSubIndexTypeDenominator: return fractionOf(atom) ? fractionOf(atom)->denominator : nullptr;
    case kMTSubIndexTypeRadicand: return radicalOf(atom) ? radicalOf(atom)->radicand : nullptr;
    case kMTSubIndexTypeDegree: return radicalOf(atom) ? radicalOf(atom)->degree : nullptr;
    case kMTSubIndexTypeInner: return innerListOf(atom);
    default: return nullptr;
  }
}

void MTMathList::insertAtomAtListIndex(const MTMathAtomPtr& atom, const MTMathListIndex& index) {
  const std::uint64_t i = index.atomIndex;
  if (i > atoms_.size()) raiseOutOfBounds(i, atoms_.size());
  switch (index.subIndexType) {
    case kMTSubIndexTypeNone:
      insertAtom(atom, i);
      return;
    case kMTSubIndexTypeNucleus: {
      const MTMathAtomPtr target = atomAt(atoms_, i);  // a copy: the insertion moves the array
      MTException::require(target->subScript() || target->superScript(),
                           "Nuclear fusion is not supported if there are no subscripts or superscripts.");
      MTException::require(atom && !atom->subScript() && !atom->superScript(),
                           "Cannot fuse with an atom that already has a subscript or a superscript");
      // With x^2 at index 0 and the path [0, 1:[1]], offset is 1: y goes in at index 1 and takes
      // over the superscript, giving x y^2.
      const std::uint64_t offset = index.subIndex ? index.subIndex->atomIndex : 0;
      MTException::require(i + offset <= atoms_.size(), "Index " + std::to_string(i + offset) + " is out of bounds for list of size " + std::to_string(atoms_.size()));
      // Both scripts are read before anything changes. The insertion then runs ahead of the script
      // moves because it can still refuse a boundary atom, and at that point neither atom has been
      // altered.
      const MTMathListPtr superScript = target->superScript();
      const MTMathListPtr subScript = target->subScript();
      insertAtom(atom, i + offset);
      atom->setSuperScript(superScript);
      atom->setSubScript(subScript);
      target->setSuperScript(nullptr);
      target->setSubScript(nullptr);
      return;
    }
    default:
      // A path that names a branch but gives no position inside it changes nothing. Otherwise the
      // branch's own list resolves the rest of the path, one level per call.
      if (isBranch(index.subIndexType) && index.subIndex)
        editedBranch(atomAt(atoms_, i), index.subIndexType, i).insertAtomAtListIndex(atom, *index.subIndex);
      return;
  }
}

void MTMathList::removeAtomAtListIndex(const MTMathListIndex& index) {
  const std::uint64_t i = index.atomIndex;
  // Unlike insertion, removal refuses the end position whatever the path goes on to.
  if (i >= atoms_.size()) raiseOutOfBounds(i, atoms_.size());
  switch (index.subIndexType) {
    case kMTSubIndexTypeNone:
      removeAtomAtIndex(i);
      return;
    case kMTSubIndexTypeNucleus: {
      const MTMathAtomPtr target = atoms_[i];
      MTException::require(target->subScript() || target->superScript(),
                           "Nuclear fission is not supported if there are no subscripts or superscripts.");
      // Removing y from x y^2 passes the superscript to x, giving x^2. In x^3 y^2 the x already
      // has a script, and at index 0 there is no neighbour, so y stays as an atom with an empty
      // nucleus that carries its scripts. The i > 0 test must come first, or i - 1 would wrap.
      if (i > 0 && !atoms_[i - 1]->subScript() && !atoms_[i - 1]->superScript() && atoms_[i - 1]->scriptsAllowed()) {
        atoms_[i - 1]->setSuperScript(target->superScript());
        atoms_[i - 1]->setSubScript(target->subScript());
        removeAtomAtIndex(i);
      } else {
        target->setNucleus(u"");
      }
      return;
    }
    default:
      if (isBranch(index.subIndexType) && index.subIndex)
        editedBranch(atoms_[i], index.subIndexType, i).removeAtomAtListIndex(*index.subIndex);
      return;
  }
}

void MTMathList::removeAtomsInListIndexRange(const MTMathListRange& range) {
  // The length applies at the innermost level of the start's path: ([2, 4:[1]], 3) removes atoms 1
  // to 3 from the numerator of atom 2.
  const MTMathListIndex& start = *range.start();
  const std::uint64_t i = start.atomIndex;
  switch (start.subIndexType) {
    case kMTSubIndexTypeNone:
      removeAtomsInRange({i, range.length()});
      return;
    case kMTSubIndexTypeNucleus:
      throw MTException(MTException::Kind::internalInconsistency, "Nuclear fission is not supported");
    default:
      // subIndexRange strips one level and keeps the length. It is null when the start names a
      // branch without a position, and then nothing is removed.
      if (const auto inner = range.subIndexRange(); inner && isBranch(start.subIndexType))
        editedBranch(atomAt(atoms_, i), start.subIndexType, i).removeAtomsInListIndexRange(*inner);
      return;
  }
}

MTMathAtomPtr MTMathList::atomAtListIndex(const MTMathListIndex* index) const {
  // Answers null where the editing calls raise. The null test also ends the recursion below for a
  // path that stops at a branch without a position inside it.
  if (!index || index->atomIndex >= atoms_.size()) return nullptr;
  const MTMathAtomPtr& atom = atoms_[index->atomIndex];
  switch (index->subIndexType) {
    case kMTSubIndexTypeNone:
    // A nucleus position belongs to the atom itself, so its sub-index is not consulted.
    case kMTSubIndexTypeNucleus:
      return atom;
    default: {
      const MTMathListPtr branch = branchList(*atom, index->subIndexType);
      return branch ? branch->atomAtListIndex(index->subIndex.get()) : nullptr;
    }
  }
}
