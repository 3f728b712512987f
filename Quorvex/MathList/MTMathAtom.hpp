#pragma once
// The node of the formula model: an atom with a type, a nucleus text, optional superscript and
// subscript lists, a font style and the run of finalized positions it stands for. Structured atoms
// (fractions, radicals, delimited groups, boxes...) are subclasses with further sub-lists. Atoms
// are shared through std::shared_ptr and are mutable; copies are deep.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MathList/MTMathAtomType.hpp"

class MTMathAtom;
class MTMathList;
using MTMathAtomPtr = std::shared_ptr<MTMathAtom>;
using MTMathListPtr = std::shared_ptr<MTMathList>;

class MTMathAtom {
 public:
  MTMathAtom(MTMathAtomType type, std::u16string nucleus);
  virtual ~MTMathAtom() = default;
  MTMathAtom& operator=(const MTMathAtom&) = delete;

  // A new atom of the class that the type calls for: a large operator with limits for 4, a
  // placeholder "□" for 13 whatever the value, a text atom for 19, structured atoms with their
  // plain set-up for the structured types; type 22 (macro) raises "InvalidMethod".
  static MTMathAtomPtr atomWithType(MTMathAtomType type, const std::optional<std::u16string>& value = std::nullopt);

  // A deep copy of the same class; the copy is not marked as fused.
  MTMathAtomPtr copy() const;
  // A copy whose scripts and sub-lists are finalized (MTMathList::finalized).
  MTMathAtomPtr finalized() const;
  // Appends another atom of the same type: nucleus and index range grow, the other atom's scripts
  // become this atom's. Needs this atom to have no scripts.
  void fuse(const MTMathAtomPtr& other);

  MTMathAtomType type() const { return type_; }
  void setType(MTMathAtomType type) { type_ = type; }
  const std::u16string& nucleus() const { return nucleus_; }
  virtual void setNucleus(std::u16string nucleus) { nucleus_ = std::move(nucleus); }
  const MTMathListPtr& superScript() const { return superScript_; }
  const MTMathListPtr& subScript() const { return subScript_; }
  // Raise "Error" for a list on an atom that allows no scripts; null is always accepted.
  void setSuperScript(MTMathListPtr list);
  void setSubScript(MTMathListPtr list);
  MTFontStyle fontStyle() const { return fontStyle_; }
  void setFontStyle(MTFontStyle style) { fontStyle_ = style; }
  MTRange indexRange() const { return indexRange_; }
  void setIndexRange(MTRange range) { indexRange_ = range; }
  // Empty until the atom is fused: a copy of the atom as it was, then every atom fused into it.
  const std::vector<MTMathAtomPtr>& fusedAtoms() const { return fusedAtoms_; }

  bool scriptsAllowed() const { return type_ < kMTMathAtomBoundary; }

  // The debugging text, and the printed type name followed by it.
  virtual std::u16string stringValue() const;
  std::u16string description() const;
  // Appends the atom's own LaTeX, without its scripts (the writer adds those).
  virtual void appendLaTeXToString(std::u16string& out) const;

 protected:
  MTMathAtom(const MTMathAtom& other);  // member-wise: shares the lists, drops the fused atoms

  using ListTransform = std::function<MTMathListPtr(const MTMathListPtr&)>;
  // A member-wise copy of the receiver's own class.
  virtual MTMathAtomPtr clone() const;
  // Replaces every list that copying copies and finalization finalizes (the scripts, and the
  // sub-lists of structured atoms) by its transform, which may be called on several threads at
  // once (a large table's cells).
  virtual void transformLists(const ListTransform& transform);
  // "^{…}" and "_{…}" with the scripts' debugging texts.
  std::u16string scriptsStringValue() const;

  template <class T>
  static MTMathAtomPtr cloneAs(const T& atom) {
    return std::shared_ptr<T>(new T(atom));
  }

 private:
  std::vector<MTMathAtomPtr> fusedAtoms_;
  MTMathAtomType type_;
  std::u16string nucleus_;
  MTMathListPtr superScript_;
  MTMathListPtr subScript_;
  MTFontStyle fontStyle_ = kMTFontStyleDefault;
  MTRange indexRange_;
};

// A copy of the list (null stays null).
MTMathListPtr MTCopyList(const MTMathListPtr& list);
// The finalized form of the list (null stays null).
MTMathListPtr MTFinalizeList(const MTMathListPtr& list);
