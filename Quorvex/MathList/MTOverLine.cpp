/*
 * Writes its inner list inside \overline{} and hands that list to each transform, even when it is
 * still null.
 */
#include "MathList/MTOverLine.hpp"

#include "Builder/MTMathListBuilder.hpp"

MTOverLine::MTOverLine() : MTMathAtom(kMTMathAtomOverline, u"") {}

void MTOverLine::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

void MTOverLine::appendLaTeXToString(std::u16string& out) const {
  out += u"\\overline{" + MTMathListBuilder::mathListToString(innerList) + u"}";
}
