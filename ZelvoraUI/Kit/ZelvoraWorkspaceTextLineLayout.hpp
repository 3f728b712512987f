#pragma once
// Where a text goes inside a snapped line box: a single line gets the box height (or the minimum
// height) with its baseline on the box baseline; wrapped text keeps its own height and is centred.

#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"

#include <QSizeF>

#include <optional>

// What a layout needs to know of the text it places: its size at the offered width and, when it
// reports them, its first and last baselines from its top.
struct ZelvoraWorkspaceTextChild {
  QSizeF size;
  std::optional<double> firstBaseline;
  std::optional<double> lastBaseline;
};

struct ZelvoraWorkspaceTextLineLayout {
  ZelvoraWorkspaceTextLineBox line;
  std::optional<double> minimumHeight;

  static bool isSingleLine(const ZelvoraWorkspaceTextChild& child);
  QSizeF sizeThatFits(const std::optional<ZelvoraWorkspaceTextChild>& child) const;
  // The child's top in bounds `boundsHeight` high.
  double childTop(double boundsHeight, const ZelvoraWorkspaceTextChild& child) const;
  // The baselines the layout reports, measured from the top of its bounds.
  std::optional<double> firstBaseline(double boundsHeight, const ZelvoraWorkspaceTextChild& child) const;
  std::optional<double> lastBaseline(double boundsHeight, const ZelvoraWorkspaceTextChild& child) const;
};
