#pragma once
// The calculator page's measures in an area of W × H points: side by side from 1200 points (graph
// and panel columns 64 apart, as tall as each other), else stacked in a scrolling column with the
// graph above the panel. Pure.

#include <QSizeF>

struct NativeChainDynamicsPageGeometry {
  bool wide = false;
  double contentWidth = 0;
  double columnWidth = 0;
  double graphHeight = 0;
  double panelHeight = 0;
  // The panel's inner width: the column less its 25-point padding on both sides.
  double panelWidth = 0;

  static NativeChainDynamicsPageGeometry make(QSizeF area);
};
