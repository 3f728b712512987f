#pragma once
// Text set upright inside a formula ("\text{…}" and its styled kin); the text is always the
// nucleus.

#include "MathList/MTMathAtom.hpp"

class MTTextAtom : public MTMathAtom {
 public:
  // The style must be at most kMTTextStyleTypewriter (internal-inconsistency otherwise).
  MTTextAtom(std::u16string text, MTTextStyle style);

  const std::u16string& text() const { return nucleus(); }
  void setText(std::u16string text) { setNucleus(std::move(text)); }

  MTTextStyle textStyle;

  // The characters written with a backslash before them: \{}_^%&#$
  static const std::u16string& latexEscapableCharacterSet();
  // Appends the text, each escapable UTF-16 unit preceded by a backslash.
  static void appendEscaped(std::u16string& out, std::u16string_view text);

  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
};
