#pragma once
// A run of math text: the characters of consecutive ordinary-like atoms in one shaped line.

#include <vector>

#include "Display/MTAttributedString.hpp"
#include "Display/MTDisplay.hpp"
#include "Display/MTTextLine.hpp"
#include "Fonts/MTFont.hpp"
#include "MathList/MTMathAtom.hpp"

class MTCTLineDisplay : public MTDisplay {
 public:
  MTCTLineDisplay(const MTAttributedString& string, QPointF position, MTRange range, std::shared_ptr<const MTFont> font,
                  std::vector<MTMathAtomPtr> atoms);

  // With editor numerals the placeholders' characters are made clear: they take room but no ink.
  void setAttributedString(const MTAttributedString& string);
  const MTAttributedString& attributedString() const { return attributedString_; }
  const MTTextLine& line() const { return line_; }
  const std::vector<MTMathAtomPtr>& atoms() const { return atoms_; }
  bool hidesEditorPlaceholders() const { return hidesEditorPlaceholders_; }

  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  bool hidesEditorPlaceholders_ = false;
  MTTextLine line_;
  MTAttributedString attributedString_;
  std::vector<MTMathAtomPtr> atoms_;
};
