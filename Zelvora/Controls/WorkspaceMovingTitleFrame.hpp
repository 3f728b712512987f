#pragma once
// One measured placement of a builder title: its text block's rectangle, its first baseline below
// the rectangle's top, and its font size, weight (the platform's -1 to 1 scale, 0 regular) and
// letter spacing.

#include <QRectF>

struct WorkspaceMovingTitleFrame {
  QRectF rect;
  double baseline = 0;
  double fontSize = 0;
  double fontWeight = 0;
  double tracking = 0;

  // `progress` of the way from `source` to `destination`, limited to 0…1 (anything not a
  // number counts as 0).
  static WorkspaceMovingTitleFrame interpolated(const WorkspaceMovingTitleFrame& source,
                                                const WorkspaceMovingTitleFrame& destination, double progress);

  friend bool operator==(const WorkspaceMovingTitleFrame&, const WorkspaceMovingTitleFrame&) = default;
};
