/*
 * Blends two placements field by field with one shared factor, so all their parts arrive together.
 */
#include "Controls/WorkspaceMovingTitleFrame.hpp"

#include <algorithm>
#include <cmath>

WorkspaceMovingTitleFrame WorkspaceMovingTitleFrame::interpolated(const WorkspaceMovingTitleFrame& source,
                                                                  const WorkspaceMovingTitleFrame& destination,
                                                                  double progress) {
  // Tested first because clamp's comparisons are false for NaN, which would pass through into
  // every field.
  const double t = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  // Font sizes 16 and 24 at t 0.25 give 18.
  const auto mix = [t](double from, double to) { return from + t * (to - from); };
  return {QRectF(mix(source.rect.x(), destination.rect.x()), mix(source.rect.y(), destination.rect.y()),
                 mix(source.rect.width(), destination.rect.width()), mix(source.rect.height(), destination.rect.height())),
          mix(source.baseline, destination.baseline), mix(source.fontSize, destination.fontSize),
          mix(source.fontWeight, destination.fontWeight), mix(source.tracking, destination.tracking)};
}
