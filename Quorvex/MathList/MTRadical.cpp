/*
 * Keeps a root's two lists in step with transforms and prints them in two forms, plain text and
 * LaTeX.
 */
#include "MathList/MTRadical.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"

MTRadical::MTRadical() : MTMathAtom(kMTMathAtomRadical, u"") {}

// Both lists are passed on even when null, as the degree of a square root is, so the transform has
// to accept null.
void MTRadical::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  radicand = transform(radicand);
  degree = transform(degree);
}

std::u16string MTRadical::stringValue() const {
  std::u16string text = u"\\sqrt";
  // A null degree drops the brackets altogether: a cube root starts \sqrt[3], a square root just
  // \sqrt.
  if (degree) text += u"[" + degree->stringValue() + u"]";
  text += u"{" + (radicand ? radicand->stringValue() : u"") + u"}";
  return text + scriptsStringValue();
}

void MTRadical::appendLaTeXToString(std::u16string& out) const {
  out += u"\\sqrt";
  if (degree) out += u"[" + MTMathListBuilder::mathListToString(degree) + u"]";
  out += u"{" + MTMathListBuilder::mathListToString(radicand) + u"}";
}
