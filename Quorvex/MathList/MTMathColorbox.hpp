#pragma once
// A sub-formula drawn on a background of a colour ("\colorbox{#f00}{x}").

#include "MathList/MTColoredAtom.hpp"

class MTMathColorbox : public MTColoredAtom {
 public:
  MTMathColorbox() : MTColoredAtom(kMTMathAtomColorbox, u"\\colorbox") {}

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
};
