#pragma once
// A delimiter of one of four fixed sizes ("\big(" to "\Bigg("); its type is its math class:
// Ordinary, Relation, Open or Close.

#include "MathList/MTMathAtom.hpp"

class MTLargeDelimiter : public MTMathAtom {
 public:
  // The class must be 1, 7, 8 or 9 and the size 1 to 4 (internal-inconsistency otherwise).
  MTLargeDelimiter(std::u16string nucleus, MTMathAtomType mathClass, std::uint64_t size);

  std::uint64_t delimiterSize() const { return delimiterSize_; }

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }

 private:
  std::uint64_t delimiterSize_;
};
