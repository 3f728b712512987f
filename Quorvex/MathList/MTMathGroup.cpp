/*
 * Wraps an inner list in braces as a single atom: both text forms print that list through the
 * builder, and a list transform reaches it after the base class has handled its own lists.
 */
#include "MathList/MTMathGroup.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"

MTMathGroup::MTMathGroup() : MTMathAtom(kMTMathAtomOrdGroup, u""), innerList(std::make_shared<MTMathList>()) {}

void MTMathGroup::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

std::u16string MTMathGroup::stringValue() const {
  return u"{" + MTMathListBuilder::mathListToString(innerList) + u"}" + scriptsStringValue();
}

void MTMathGroup::appendLaTeXToString(std::u16string& out) const {
  out += u"{" + MTMathListBuilder::mathListToString(innerList) + u"}";
}
