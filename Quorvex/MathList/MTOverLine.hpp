#pragma once
// A sub-formula with a rule drawn above it.

#include "MathList/MTMathAtom.hpp"

class MTOverLine : public MTMathAtom {
 public:
  MTOverLine();

  MTMathListPtr innerList;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
