#pragma once
// A sub-formula between two delimiters ("\left( … \right)"); each boundary is an atom of type
// kMTMathAtomBoundary whose nucleus is the delimiter glyph, or absent.

#include "MathList/MTMathAtom.hpp"

class MTInner : public MTMathAtom {
 public:
  MTInner();

  MTMathListPtr innerList;

  const MTMathAtomPtr& leftBoundary() const { return leftBoundary_; }
  const MTMathAtomPtr& rightBoundary() const { return rightBoundary_; }
  // Raise "Error" for an atom that is not a boundary; null is accepted.
  void setLeftBoundary(MTMathAtomPtr boundary);
  void setRightBoundary(MTMathAtomPtr boundary);

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTInner(const MTInner& other);
  MTMathAtomPtr clone() const override { return MTMathAtomPtr(new MTInner(*this)); }
  void transformLists(const ListTransform& transform) override;

 private:
  MTMathAtomPtr leftBoundary_;
  MTMathAtomPtr rightBoundary_;
};
