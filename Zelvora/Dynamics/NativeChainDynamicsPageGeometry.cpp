/*
 * Derives the page's measures from the area, holding each at 0 or more so that a tiny area gives
 * no negative size.
 */
#include "Dynamics/NativeChainDynamicsPageGeometry.hpp"

#include <algorithm>

#include "Dynamics/NativeChainDynamicsCatalogGeometry.hpp"

NativeChainDynamicsPageGeometry NativeChainDynamicsPageGeometry::make(QSizeF area) {
  NativeChainDynamicsPageGeometry geometry;
  const double w = area.width();
  const double h = area.height();
  geometry.wide = w >= NativeChainDynamicsCatalogGeometry::wideWidth;
  // At 1200 by 800 the content is 1152 wide, each column 544, the graph 560 tall and the panel's
  // inside 494 wide.
  geometry.contentWidth = std::max(0.0, std::min(w - 48, geometry.wide ? 1184.0 : 560.0));
  geometry.columnWidth = geometry.wide ? std::max(0.0, (geometry.contentWidth - 64) / 2) : geometry.contentWidth;
  geometry.graphHeight = geometry.wide ? std::max(0.0, std::min(h - 96, 560.0)) : std::max(0.0, std::min(0.38 * h, 340.0));
  geometry.panelHeight = geometry.wide ? geometry.graphHeight : std::max(0.0, std::min(0.68 * h, 520.0));
  geometry.panelWidth = std::max(geometry.columnWidth - 50, 0.0);
  return geometry;
}
