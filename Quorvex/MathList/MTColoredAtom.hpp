#pragma once
// What the two colour atoms share: a colour given as "#" with 3 or 6 hexadecimal digits and the
// sub-formula it applies to, written back as "\command{colour}{sub-formula}".

#include "MathList/MTMathAtom.hpp"

class MTColoredAtom : public MTMathAtom {
 public:
  std::u16string colorString;
  MTMathListPtr innerList;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTColoredAtom(MTMathAtomType type, const char16_t* command) : MTMathAtom(type, u""), command_(command) {}
  void transformLists(const ListTransform& transform) override;

 private:
  const char16_t* command_;  // "\color" or "\colorbox"
};
