#pragma once
// A box around a child: it may hide the child's ink, report only some of its size, lap it to a
// side, frame it or strike it through.

#include <vector>

#include "Display/MTMathListDisplay.hpp"

class MTMathBoxDisplay : public MTDisplay {
 public:
  MTMathBoxDisplay(MTMathListDisplayPtr child, bool keepWidth, bool keepHeight, bool keepDepth, bool drawChild,
                   MTBoxHAlign hAlign, MTStrikeStyle strikeStyle, double strikeThickness, double strikeVerticalOffset,
                   MTRange range);

  bool drawChild;
  bool keepWidth;
  MTMathListDisplayPtr child;
  MTBoxHAlign hAlign;
  MTStrikeStyle strikeStyle;
  double strikeThickness;
  double strikeVerticalOffset;
  double framePadding = 0;
  double frameRuleThickness = 0;

  // Grows the box by the padding and rule on every side.
  void setFramePadding(double padding, double ruleThickness);
  // Pairs of points, one pair per strike segment.
  std::vector<QPointF> strikeSegmentPoints() const;
  void updateChildPosition();

  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;
};
