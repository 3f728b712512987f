#pragma once
// A root: the radicand under the sign, with an optional degree (none for a square root).

#include "MathList/MTMathAtom.hpp"

class MTRadical : public MTMathAtom {
 public:
  MTRadical();

  MTMathListPtr radicand;
  MTMathListPtr degree;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;
};
