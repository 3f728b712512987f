#pragma once
// Horizontal space in mu (one eighteenth of the style's font size); negative amounts move back.

#include "MathList/MTMathAtom.hpp"

class MTMathSpace : public MTMathAtom {
 public:
  explicit MTMathSpace(double space);

  double space() const { return space_; }

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }

 private:
  double space_;
};
