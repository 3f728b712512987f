#pragma once
// The formula: an ordered sequence of atoms. Every script, numerator, radicand and cell is itself
// a math list, so a formula is a tree. Before layout the typesetter takes a finalized copy: macros
// expanded, positions numbered, binary operators without a left operand made unary, digit runs
// joined into one number atom.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MathList/MTMathAtom.hpp"
#include "MathList/MTMathListRange.hpp"

class MTMathList {
 public:
  MTMathList() = default;
  MTMathList(const MTMathList&) = delete;
  MTMathList& operator=(const MTMathList&) = delete;

  // Adds each atom with addAtom.
  static MTMathListPtr mathListWithAtoms(std::initializer_list<MTMathAtomPtr> atoms);
  // Takes the atoms over unchecked (the same objects).
  static MTMathListPtr mathListWithAtomsArray(std::vector<MTMathAtomPtr> atoms);

  // The list's own array: later changes show through the reference.
  const std::vector<MTMathAtomPtr>& atoms() const { return atoms_; }

  // Every atom but a boundary.
  static bool isAtomAllowed(const MTMathAtom& atom) { return atom.type() != kMTMathAtomBoundary; }
  // Raise "Error" for a boundary atom, internal-inconsistency for null, range for an index beyond
  // the count; the list is unchanged then.
  void addAtom(const MTMathAtomPtr& atom);
  void insertAtom(const MTMathAtomPtr& atom, std::size_t index);
  // Appends the other list's atoms, the same objects, unchecked.
  void append(const MTMathList& list);
  void removeLastAtom();  // nothing on an empty list
  void removeAtomAtIndex(std::size_t index);
  void removeAtomsInRange(MTRange range);

  std::u16string stringValue() const;
  // "(…)" with each atom's description, separated by ", ".
  std::u16string description() const;

  MTMathListPtr finalized() const;
  // A new list where every macro atom is replaced by its expansion; other atoms are the same
  // objects. Lists inside atoms are not visited.
  MTMathListPtr expandMacros() const;
  // A deep copy.
  MTMathListPtr copy() const;

  // Editing at a nested position: each operation resolves the first level of the path here and
  // hands the rest to the list the addressed branch holds. A top-level atom index beyond the list
  // raises a range error, a branch the atom lacks an internal inconsistency; a failing call
  // changes nothing.
  //
  // Inserting into a nucleus position moves the atom's scripts to the new atom, which stands after
  // it ("nuclear fusion"); removing one gives them to the previous atom when that has none, else
  // empties the nucleus.
  void insertAtomAtListIndex(const MTMathAtomPtr& atom, const MTMathListIndex& index);
  void removeAtomAtListIndex(const MTMathListIndex& index);
  void removeAtomsInListIndexRange(const MTMathListRange& range);
  // The atom at the position; null for a null index, a position at the end of its list, or a
  // branch the atom lacks.
  MTMathAtomPtr atomAtListIndex(const MTMathListIndex* index) const;
  // The list a branch of the atom holds (a script, a part of a fraction or radical, the list a
  // group, box, accent or line wraps); null when the atom has no such branch.
  static MTMathListPtr branchList(const MTMathAtom& atom, MTMathListSubIndexType type);

 private:
  void checkAddable(const MTMathAtomPtr& atom) const;

  std::vector<MTMathAtomPtr> atoms_;
};
