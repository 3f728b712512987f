/*
 * Declares the display for a radicand under a sign, with the degree added in a second step. The
 * sign and the radicand must not be null; the degree stays null until it is set.
 */
#pragma once
// A radical sign over its radicand, with an optional degree in the crook of the sign.

#include "Display/MTMathListDisplay.hpp"
#include "Fonts/MTFontMathTable.hpp"

class MTRadicalDisplay : public MTDisplay {
 public:
  // The sign is positioned relative to the radical.
  MTRadicalDisplay(MTMathListDisplayPtr radicand, MTDisplayPtr glyph, QPointF position, MTRange range);

  // Recomputes the display's width and moves the radicand. Set ascent and descent beforehand,
  // since the degree's height is derived from them.
  void setDegree(MTMathListDisplayPtr degree, const MTFontMathTable& fontMetrics);
  const MTDisplayPtr& radicalGlyph() const { return radicalGlyph_; }
  double radicalShift() const { return radicalShift_; }
  const MTMathListDisplayPtr& radicand() const { return radicand_; }
  const MTMathListDisplayPtr& degree() const { return degree_; }
  // Space left free between the top of the rule and the display's ascent.
  double topKern = 0;
  double lineThickness = 0;

  void updateRadicandPosition();
  double inkWidth() const override;
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

  MTMathListIndexPtr closestIndexToPoint(QPointF point) const override;
  QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const override;
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) override;
  void highlightWithColor(const QColor& color) override;
  void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) override;
  // The radicand or the degree.
  MTMathListDisplayPtr subAtomForIndexType(MTMathListSubIndexType type) const;

 private:
  MTDisplayPtr radicalGlyph_;
  // Distance from the display's x to the sign, made by the degree and its kerns; never negative.
  double radicalShift_ = 0;
  MTMathListDisplayPtr radicand_;
  MTMathListDisplayPtr degree_;
};
