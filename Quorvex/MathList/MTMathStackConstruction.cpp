/*
 * Creates the three kinds of part a stack can carry, each through one constructor call that leaves
 * the values of the other kinds empty, null or zero.
 */
#include "MathList/MTMathStackConstruction.hpp"

#include "MathList/MTMathList.hpp"
#include "Support/MTException.hpp"

MTMathStackConstructionPtr MTMathStackConstruction::extensibleWithGlyph(std::u16string glyph) {
  return MTMathStackConstructionPtr(new MTMathStackConstruction(kMTStackConstructionGlyph, std::move(glyph), nullptr, 0));
}

MTMathStackConstructionPtr MTMathStackConstruction::mathListWithList(const MTMathListPtr& list) {
  MTException::require(list != nullptr, "Invalid parameter not satisfying: list");
  // The copy keeps later edits of the caller's list out of the construction. adoptingList skips
  // both the copy and the null check, so there the caller shares the list it hands over.
  return adoptingList(list->copy());
}

MTMathStackConstructionPtr MTMathStackConstruction::adoptingList(MTMathListPtr list) {
  return MTMathStackConstructionPtr(
      new MTMathStackConstruction(kMTStackConstructionMathList, std::nullopt, std::move(list), 0));
}

MTMathStackConstructionPtr MTMathStackConstruction::ruleWithThickness(double thickness) {
  return MTMathStackConstructionPtr(new MTMathStackConstruction(kMTStackConstructionRule, std::nullopt, nullptr, thickness));
}

MTMathStackConstructionPtr MTMathStackConstruction::copy() const {
  return MTMathStackConstructionPtr(new MTMathStackConstruction(kind_, glyph_, MTCopyList(list_), ruleThickness_));
}
