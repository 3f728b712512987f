#include "MathList/MTUnderLine.hpp"

#include "Builder/MTMathListBuilder.hpp"

MTUnderLine::MTUnderLine() : MTMathAtom(kMTMathAtomUnderline, u"") {}

void MTUnderLine::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

void MTUnderLine::appendLaTeXToString(std::u16string& out) const {
  out += u"\\underline{" + MTMathListBuilder::mathListToString(innerList) + u"}";
}
