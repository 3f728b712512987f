#pragma once
// An accented sub-formula; the nucleus is the accent's combining mark.

#include "MathList/MTMathAtom.hpp"

class MTAccent : public MTMathAtom {
 public:
  explicit MTAccent(std::u16string accent);

  MTMathListPtr innerList;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
