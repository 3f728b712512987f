#pragma once
// A large operator (∑, ∫, lim, sin...): its nucleus is the operator's text; with limits on, the
// scripts go above and below in display style.

#include "MathList/MTMathAtom.hpp"

class MTLargeOperator : public MTMathAtom {
 public:
  MTLargeOperator(std::u16string value, bool limits);

  bool limits;

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
};
