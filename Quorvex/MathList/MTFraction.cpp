/*
 * Applies list transforms to both halves of a fraction and renders it as text in two ways.
 * stringValue gives a description including delimiters and scripts, while appendLaTeXToString
 * writes commands: a prefix one for a ruled fraction, an infix one otherwise.
 */
#include "MathList/MTFraction.hpp"

#include "Builder/MTMathListBuilder.hpp"
#include "MathList/MTMathList.hpp"

MTFraction::MTFraction(bool hasRule) : MTMathAtom(kMTMathAtomFraction, u""), hasRule_(hasRule) {}

void MTFraction::transformLists(const ListTransform& transform) {
  MTMathAtom::transformLists(transform);
  numerator = transform(numerator);
  denominator = transform(denominator);
}

std::u16string MTFraction::stringValue() const {
  std::u16string text = hasRule_ ? u"\\frac" : u"\\atop";
  // One delimiter is enough to print both brackets: a lone left "(" gives "[(][]".
  if (leftDelimiter || rightDelimiter)
    text += u"[" + leftDelimiter.value_or(u"") + u"][" + rightDelimiter.value_or(u"") + u"]";
  text += u"{" + (numerator ? numerator->stringValue() : u"") + u"}{" +
          (denominator ? denominator->stringValue() : u"") + u"}";
  return text + scriptsStringValue();
}

void MTFraction::appendLaTeXToString(std::u16string& out) const {
  static const char16_t* const styleNames[] = {u"displaystyle", u"textstyle", u"scriptstyle",
                                               u"scriptscriptstyle"};
  auto part = [this](const MTMathListPtr& list) {
    std::u16string latex = MTMathListBuilder::mathListToString(list);
    // Values 1 to 4 select a style name, and any other value leaves the part unwrapped. With 2, a
    // numerator n becomes "\textstyle{n}".
    if (styleOverride >= 1 && styleOverride <= 4)
      return u"\\" + std::u16string(styleNames[styleOverride - 1]) + u"{" + latex + u"}";
    return latex;
  };
  if (hasRule_) {
    out += u"\\frac{" + part(numerator) + u"}{" + part(denominator) + u"}";
    return;
  }
  std::u16string command;
  const std::u16string left = leftDelimiter.value_or(u"");
  const std::u16string right = rightDelimiter.value_or(u"");
  // Tests presence rather than text, so delimiters that are set but empty do not count as plain
  // atop.
  if (!leftDelimiter && !rightDelimiter)
    command = u"atop";
  else if (left == u"(" && right == u")")
    command = u"choose";
  else if (left == u"{" && right == u"}")
    command = u"brace";
  else if (left == u"[" && right == u"]")
    command = u"brack";
  else
    command = u"atopwithdelims" + left + right;
  // The outer braces confine the infix command to this fraction: n over k in parentheses gives "{n
  // \choose k}".
  out += u"{" + part(numerator) + u" \\" + command + u" " + part(denominator) + u"}";
}
