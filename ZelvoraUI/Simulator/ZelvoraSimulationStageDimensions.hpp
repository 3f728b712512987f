#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace zelvora {

// The simulator stage's sizes for a container, in points: a stage of at most 1360 × 760 inset
// 32 points left and right and 64 top and bottom, a side panel a third of what the stage leaves
// beside the 64-point gutter (never below 260) reaching down to the container's bottom edge.
struct ZelvoraSimulationStageDimensions {
  double width = 0;
  double height = 0;
  double panelWidth = 0;
  double panelHeight = 0;

  static ZelvoraSimulationStageDimensions make(QSizeF containerSize);
  friend bool operator==(const ZelvoraSimulationStageDimensions&, const ZelvoraSimulationStageDimensions&) = default;
};

// Where the stage layout puts its four pieces in a container, in the container's coordinates.
struct ZelvoraSimulationStageFrames {
  ZelvoraSimulationStageDimensions dimensions;
  QRectF graph;
  QRectF transport;
  QRectF panel;
  QPointF closeCenter;

  static constexpr double columnSpacing = 24;
  static constexpr double rowSpacing = 64;
  static constexpr double closeInset = 41;

  // The graph column holds the graph over a transport row of that height; the row of graph column
  // and panel is centred on the container, the panel hanging down to the container's bottom edge.
  static ZelvoraSimulationStageFrames make(QSizeF containerSize, double transportHeight);
  friend bool operator==(const ZelvoraSimulationStageFrames&, const ZelvoraSimulationStageFrames&) = default;
};

} // namespace zelvora
