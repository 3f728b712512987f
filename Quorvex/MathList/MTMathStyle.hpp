#pragma once
// Switches the line style (display, text, script, script-script) for the rest of its list.

#include "MathList/MTMathAtom.hpp"

class MTMathStyle : public MTMathAtom {
 public:
  explicit MTMathStyle(MTLineStyle style);

  MTLineStyle style() const { return style_; }

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }

 private:
  MTLineStyle style_;
};
