#pragma once
// A braced group that the typesetter treats as one ordinary atom.

#include "MathList/MTMathAtom.hpp"

class MTMathGroup : public MTMathAtom {
 public:
  MTMathGroup();  // with an empty inner list

  MTMathListPtr innerList;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
