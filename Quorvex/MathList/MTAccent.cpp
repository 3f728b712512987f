/*
 * Carries list transforms into the accented sub-formula and writes the atom back as a command with
 * one braced argument, its name looked up through MTMathAtomFactory.
 */
#include "MathList/MTAccent.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"

MTAccent::MTAccent(std::u16string accent) : MTMathAtom(kMTMathAtomAccent, std::move(accent)) {}

void MTAccent::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
}

void MTAccent::appendLaTeXToString(std::u16string& out) const {
  out += u"\\" + MTMathAtomFactory::accentName(*this).value_or(u"") + u"{" +
         MTMathListBuilder::mathListToString(innerList) + u"}";
}
