#include "MathList/MTMathStack.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "Factory/MTMathAtomFactory.hpp"

MTMathStack::MTMathStack() : MTMathAtom(kMTMathAtomStack, u"") {}

void MTMathStack::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  innerList = transform(innerList);
  for (MTMathStackConstructionPtr* part : {&over, &under}) {
    // Glyph and rule parts hold no list and stay shared. A transformed list gets a new
    // construction, so other stacks that point at the old one are not affected.
    if (*part && (*part)->kind() == kMTStackConstructionMathList)
      *part = MTMathStackConstruction::adoptingList(transform((*part)->list()));
  }
}

void MTMathStack::appendLaTeXToString(std::u16string& out) const {
  auto isList = [](const MTMathStackConstructionPtr& part) {
    return part && part->kind() == kMTStackConstructionMathList;
  };
  const std::u16string base = MTMathListBuilder::mathListToString(innerList);
  if (isList(over) && isList(under)) {
    out += u"\\underset{" + MTMathListBuilder::mathListToString(under->list()) + u"}{\\overset{" +
           MTMathListBuilder::mathListToString(over->list()) + u"}{" + base + u"}}";
    return;
  }
  const auto command = MTMathAtomFactory::stackCommandForStack(*this);
  if (!command) {
    out += base;
  } else if (isList(over) || isList(under)) {
    out += u"\\" + *command + u"{" + MTMathListBuilder::mathListToString(isList(over) ? over->list() : under->list()) +
           u"}{" + base + u"}";
  } else {
    out += u"\\" + *command + u"{" + base + u"}";
  }
}
