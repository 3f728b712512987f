#pragma once
// A base formula with something set over and under it: arrows and braces, or small formulas as in
// "\overset"; the display class says how the whole stack is spaced.

#include "MathList/MTMathAtom.hpp"
#include "MathList/MTMathStackConstruction.hpp"

class MTMathStack : public MTMathAtom {
 public:
  MTMathStack();

  MTMathListPtr innerList;  // the base
  MTMathStackConstructionPtr over;
  MTMathStackConstructionPtr under;
  MTMathAtomType displayClass = kMTMathAtomOrdinary;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
