/*
 * Provides three shared slider looks, each built at its first use and then returned by reference,
 * and the rounding to steps.
 */
#include "Kit/ZelvoraWorkspaceSliderStyle.hpp"

#include <cmath>

const ZelvoraWorkspaceSliderStyle& ZelvoraWorkspaceSliderStyle::standard() {
  static const ZelvoraWorkspaceSliderStyle style{3, 14, false, true};
  return style;
}

const ZelvoraWorkspaceSliderStyle& ZelvoraWorkspaceSliderStyle::parameter() {
  static const ZelvoraWorkspaceSliderStyle style{3, 14, false, false};
  return style;
}

const ZelvoraWorkspaceSliderStyle& ZelvoraWorkspaceSliderStyle::timeline() {
  static const ZelvoraWorkspaceSliderStyle style{8, 16, true, true};
  return style;
}

// With a step of 0.25, 1.1 gives round(4.4) * 0.25 = 1. The step must not be zero, as it divides.
double ZelvoraWorkspaceSliderMath::snapped(double value, std::optional<double> step) {
  if (!step) return value;
  return std::round(value / *step) * *step;
}
