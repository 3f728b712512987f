#pragma once
// A sub-formula drawn in a colour ("\color{#f00}{x}").

#include "MathList/MTColoredAtom.hpp"

class MTMathColor : public MTColoredAtom {
 public:
  MTMathColor() : MTColoredAtom(kMTMathAtomColor, u"\\color") {}

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
};
