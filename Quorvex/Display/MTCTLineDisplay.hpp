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

  MTMathListIndexPtr closestIndexToPoint(QPointF point) const override;
  QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const override;
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) override;
  void highlightWithColor(const QColor& color) override;
  void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) override;
  double caretFontSizeForIndex(const MTMathListIndexPtr& index) const override;
  QRectF caretSlotBoundsForIndex(const MTMathListIndexPtr& index) const override;
  // The atom holding a UTF-16 index of the string (the atom count past the last one), and the
  // string index at which an atom begins.
  std::size_t convertToMathListIndex(std::size_t stringIndex) const;
  std::size_t mathListIndexToStringIndex(std::size_t atomIndex) const;

 private:
  bool hidesEditorPlaceholders_ = false;
  MTTextLine line_;
  MTAttributedString attributedString_;
  std::vector<MTMathAtomPtr> atoms_;
};
