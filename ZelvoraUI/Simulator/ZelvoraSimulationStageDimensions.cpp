/*
 * Turns a container's size into the stage's sizes, then into the rectangles of its pieces. Both
 * steps are pure arithmetic, and lengths that would turn negative in a small container are held at
 * 0.
 */
#include "Simulator/ZelvoraSimulationStageDimensions.hpp"

#include <algorithm>

namespace zelvora {

ZelvoraSimulationStageDimensions ZelvoraSimulationStageDimensions::make(QSizeF containerSize) {
  const double w = containerSize.width(), h = containerSize.height();
  ZelvoraSimulationStageDimensions d;
  d.width = std::min(std::max(w - 64, 0.0), 1360.0);
  d.height = std::min(std::max(h - 128, 0.0), 760.0);
  d.panelWidth = std::max((d.width - 64) / 3, 260.0);
  // The stage is centred vertically, so this height ends at the container's bottom: for 1280 × 800
  // the stage is 672 high, its top is 64 and the panel takes 736.
  d.panelHeight = (h + d.height) / 2;
  return d;
}

ZelvoraSimulationStageFrames ZelvoraSimulationStageFrames::make(QSizeF containerSize, double transportHeight) {
  ZelvoraSimulationStageFrames f;
  const auto d = f.dimensions = ZelvoraSimulationStageDimensions::make(containerSize);
  const double w = containerSize.width(), h = containerSize.height();
  const double columnWidth = std::max(d.width - rowSpacing - d.panelWidth, 0.0);
  // A stage too narrow for the panel: the row overflows its frame on both sides, still centred.
  const double rowWidth = columnWidth + rowSpacing + d.panelWidth;
  // At a width of 300 the panel keeps 260 and the column gets 0, so the row is 324 and left is
  // -12.
  const double left = (w - rowWidth) / 2, top = (h - d.height) / 2;
  const double graphHeight = std::max(d.height - columnSpacing - transportHeight, 0.0);
  // The column's children are centred in its fixed height.
  const double columnTop = top + (d.height - (graphHeight + columnSpacing + transportHeight)) / 2;
  f.graph = QRectF(left, columnTop, columnWidth, graphHeight);
  f.transport = QRectF(left, columnTop + graphHeight + columnSpacing, columnWidth, transportHeight);
  f.panel = QRectF(left + columnWidth + rowSpacing, top, d.panelWidth, d.panelHeight);
  f.closeCenter = QPointF(w - closeInset, closeInset);
  return f;
}

} // namespace zelvora
