#pragma once
// A sub-formula with a rule drawn below it.

#include "MathList/MTMathAtom.hpp"

class MTUnderLine : public MTMathAtom {
 public:
  MTUnderLine();

  MTMathListPtr innerList;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
