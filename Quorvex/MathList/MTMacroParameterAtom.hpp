#pragma once
// The mark of "#n" inside a macro template: an ordinary atom whose nucleus is "#n".

#include "MathList/MTMathAtom.hpp"

class MTMacroParameterAtom : public MTMathAtom {
 public:
  // The index must be 1 to 9 (internal-inconsistency otherwise).
  explicit MTMacroParameterAtom(std::uint64_t argumentIndex);

  std::uint64_t argumentIndex() const { return argumentIndex_; }

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }

 private:
  std::uint64_t argumentIndex_;
};
