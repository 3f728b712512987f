#pragma once
// A clip ready to apply: the union of the outlines of its paints (fill and stroke areas), drawn
// inside or, for "subtract", outside.

#include <QPainterPath>

#include "Scene/CanvasPaint.hpp"

struct CanvasClip {
  bool subtract = false;
  QPainterPath path;

  CanvasClip() = default;
  // Throws SVGPath::ParseError for a paint's malformed path data.
  explicit CanvasClip(const CanvasPaint::Clip& clip);
};
