#include "MathList/MTColoredAtom.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"

void MTColoredAtom::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

std::u16string MTColoredAtom::stringValue() const {
  return command_ + (u"{" + colorString + u"}{" + (innerList ? innerList->stringValue() : u"") + u"}");
}

// Written so that the parser reads the same colour and sub-formula back.
void MTColoredAtom::appendLaTeXToString(std::u16string& out) const {
  out += command_ + (u"{" + colorString + u"}{" + MTMathListBuilder::mathListToString(innerList) + u"}");
}
