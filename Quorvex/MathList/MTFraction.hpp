#pragma once
// A fraction: numerator over denominator, with or without the bar, optionally between delimiters
// (the "\binom" family) and with a forced style for both parts.

#include <optional>

#include "MathList/MTMathAtom.hpp"

class MTFraction : public MTMathAtom {
 public:
  // Without the rule the fraction belongs to the "atop" family.
  explicit MTFraction(bool hasRule = true);

  bool hasRule() const { return hasRule_; }

  bool isContinuedFraction = false;  // the typesetter pads both parts to a minimum height
  MTMathListPtr numerator;
  MTMathListPtr denominator;
  std::optional<std::u16string> leftDelimiter;
  std::optional<std::u16string> rightDelimiter;
  // 0 none, otherwise the MTLineStyle plus one (1 display, 2 text, 3 script, 4 script-script).
  std::uint64_t styleOverride = 0;
  MTNumeratorAlignment numeratorAlignment = kMTNumeratorAlignmentCenter;

  std::u16string stringValue() const override;
  void appendLaTeXToString(std::u16string& out) const override;

 protected:
  MTMathAtomPtr clone() const override { return cloneAs(*this); }
  void transformLists(const ListTransform& transform) override;

 private:
  bool hasRule_;
};
