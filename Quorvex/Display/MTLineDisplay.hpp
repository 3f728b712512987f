#pragma once
// An overline or underline: the inner list with a rule above or below it.

#include "Display/MTMathListDisplay.hpp"

class MTLineDisplay : public MTDisplay {
 public:
  MTLineDisplay(MTMathListDisplayPtr inner, QPointF position, MTRange range);

  const MTMathListDisplayPtr& inner() const { return inner_; }
  double lineShiftUp = 0;  // the rule's centre above the baseline; negative below it
  double lineThickness = 0;

  void updateInnerPosition();
  double inkWidth() const override;
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  MTMathListDisplayPtr inner_;
};
