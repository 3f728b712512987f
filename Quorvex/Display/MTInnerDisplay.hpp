/*
 * Declares a composite display whose box is the widths of its parts added up and the largest of
 * their ascents and descents. Layout, colour and drawing accept null for the parts.
 */
#pragma once
// A list between delimiters ("\left( … \right)").

#include "Display/MTMathListDisplay.hpp"

class MTInnerDisplay : public MTDisplay {
 public:
  MTInnerDisplay(MTMathListDisplayPtr inner, MTDisplayPtr leftDelimiter, MTDisplayPtr rightDelimiter,
                 std::size_t index);

  // Replacing a part changes the sizes at once but moves nothing until the update methods or
  // setPosition run.
  MTMathListDisplayPtr inner;
  MTDisplayPtr leftDelimiter;
  MTDisplayPtr rightDelimiter;
  std::size_t index;

  double ascent() const override;
  double descent() const override;
  double width() const override;
  double inkWidth() const override;
  // Call these from left to right, as a later one reads positions set by an earlier one.
  void updateLeftDelimiterPosition();
  void updateInnerPosition();
  void updateRightDelimiterPosition();
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

  MTMathListIndexPtr closestIndexToPoint(QPointF point) const override;
  QPointF caretPositionForIndex(const MTMathListIndexPtr& index) const override;
  void highlightCharacterAtIndex(const MTMathListIndexPtr& index, const QColor& color) override;
  void highlightWithColor(const QColor& color) override;
  void updateEmptySlotsWithActiveIndex(const MTMathListIndexPtr& index) override;
};
