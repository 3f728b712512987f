#pragma once
// A base with optional material centred over and under it.

#include "Display/MTMathListDisplay.hpp"

class MTStackDisplay : public MTDisplay {
 public:
  MTStackDisplay(MTMathListDisplayPtr base, MTDisplayPtr over, MTDisplayPtr under, MTRange range);

  const MTMathListDisplayPtr& base() const { return base_; }
  const MTDisplayPtr& over() const { return over_; }
  const MTDisplayPtr& under() const { return under_; }

  double inkWidth() const override;
  // Moves the parts by the displacement.
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  MTMathListDisplayPtr base_;
  MTDisplayPtr over_;
  MTDisplayPtr under_;
};
