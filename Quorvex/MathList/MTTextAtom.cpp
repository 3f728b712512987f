/*
 * Checks a text atom's style when it is made and writes the atom as its style's command around the
 * escaped text.
 */
#include "MathList/MTTextAtom.hpp"

#include "Factory/MTMathAtomFactory.hpp"
#include "Support/MTException.hpp"

MTTextAtom::MTTextAtom(std::u16string text, MTTextStyle style)
    : MTMathAtom(kMTMathAtomText, std::move(text)), textStyle(style) {
  MTException::require(style <= kMTTextStyleTypewriter, "Invalid parameter not satisfying: style <= kMTTextStyleTypewriter");
}

const std::u16string& MTTextAtom::latexEscapableCharacterSet() {
  static const std::u16string set = u"\\{}_^%&#$";
  return set;
}

// Going unit by unit is enough because the escapable characters are all ASCII, which no half of a
// surrogate pair can match. The text 50% comes out as 50\%.
void MTTextAtom::appendEscaped(std::u16string& out, std::u16string_view text) {
  const std::u16string& escapable = latexEscapableCharacterSet();
  for (const char16_t unit : text) {
    if (escapable.find(unit) != std::u16string::npos) out += u'\\';
    out += unit;
  }
}

void MTTextAtom::appendLaTeXToString(std::u16string& out) const {
  out += u"\\" + MTMathAtomFactory::commandNameForTextStyle(textStyle) + u"{";
  appendEscaped(out, text());
  out += u"}";
}
