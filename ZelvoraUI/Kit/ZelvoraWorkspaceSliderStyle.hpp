#pragma once
// The looks of the workspace canvas slider, and the snapping it applies to a new value.

#include <QColor>

#include <optional>

struct ZelvoraWorkspaceSliderStyle {
  double trackSize = 3;
  double thumbSize = 14;
  bool fillToThumbCenter = false;
  bool progressUsesHoverColor = true;

  static const ZelvoraWorkspaceSliderStyle& standard();
  static const ZelvoraWorkspaceSliderStyle& parameter();
  static const ZelvoraWorkspaceSliderStyle& timeline();
  // The hover colour of every workspace slider, the same in both appearances.
  static QColor hoverColor() { return QColor(143, 17, 17); }

  // The filled part's width for a fraction f of a control w wide.
  double filledWidth(double fraction, double width) const {
    return fillToThumbCenter ? thumbSize / 2 + fraction * (width - thumbSize) : fraction * width;
  }
  double thumbLeft(double fraction, double width) const { return fraction * (width > thumbSize ? width - thumbSize : 0); }

  friend bool operator==(const ZelvoraWorkspaceSliderStyle&, const ZelvoraWorkspaceSliderStyle&) = default;
};

namespace ZelvoraWorkspaceSliderMath {
// The value rounded to a whole number of steps (halves away from zero); unchanged without a step.
double snapped(double value, std::optional<double> step);
}  // namespace ZelvoraWorkspaceSliderMath
