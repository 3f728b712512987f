#pragma once
// A decorative curve over a chain canvas: one quadratic from start through the control point to
// end, in graph coordinates, with an arrow head at its end. Plain value, no Qt.

#include "Chain/ChainPoint.hpp"
#include "Scene/CanvasColor.hpp"

struct NativeChainDecorativeQuadratic {
  ChainPoint start;
  ChainPoint control;
  ChainPoint end;
  CanvasColor color;
  // In view points.
  double strokeWidth = 0;

  friend bool operator==(const NativeChainDecorativeQuadratic&, const NativeChainDecorativeQuadratic&) = default;
};
