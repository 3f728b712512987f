/*
 * Declares a display made of a nucleus and up to two limits, either of which may be null. The gaps
 * start at 0 and are set after construction, through setters that also move the limit concerned.
 */
#pragma once
// A large operator with its limits centred above and below it.

#include "Display/MTMathListDisplay.hpp"

class MTLargeOpLimitsDisplay : public MTDisplay {
 public:
  MTLargeOpLimitsDisplay(MTDisplayPtr nucleus, MTMathListDisplayPtr upperLimit, MTMathListDisplayPtr lowerLimit,
                         double limitShift, double extraPadding);

  double limitShift() const { return limitShift_; }
  double upperLimitGap() const { return upperLimitGap_; }
  double lowerLimitGap() const { return lowerLimitGap_; }
  void setUpperLimitGap(double gap);
  void setLowerLimitGap(double gap);
  double extraPadding() const { return extraPadding_; }
  const MTDisplayPtr& nucleus() const { return nucleus_; }
  const MTMathListDisplayPtr& upperLimit() const { return upperLimit_; }
  const MTMathListDisplayPtr& lowerLimit() const { return lowerLimit_; }

  double ascent() const override;
  double descent() const override;
  double inkWidth() const override;
  void updateUpperLimitPosition();
  void updateLowerLimitPosition();
  void updateNucleusPosition();
  void setPosition(QPointF position) override;
  void setTextColor(const std::optional<QColor>& color) override;
  void draw(QPainter& painter) const override;

 private:
  // Moves the upper limit right and the lower one left by this amount, so their centres end up
  // twice as far apart.
  double limitShift_;
  double upperLimitGap_ = 0;
  double lowerLimitGap_ = 0;
  // Counted beyond a limit's outer edge in ascent and descent; it does not move the limit.
  double extraPadding_;
  // Must not be null: the constructor already reads its width.
  MTDisplayPtr nucleus_;
  MTMathListDisplayPtr upperLimit_;
  MTMathListDisplayPtr lowerLimit_;
};
