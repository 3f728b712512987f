#pragma once
// The stroke of a path paint with its defaults filled in; nothing is clamped (drawing treats a
// width ≤ 0 as no stroke). Dash lengths and the dash offset are user-space lengths.

#include <QColor>
#include <QPainterPath>

#include <optional>
#include <vector>

#include "Scene/CanvasPaint.hpp"

struct CanvasStroke {
  std::optional<QColor> color;
  double width = 1;
  Qt::PenCapStyle cap = Qt::FlatCap;
  Qt::PenJoinStyle join = Qt::SvgMiterJoin;
  double miterLimit = 4;
  std::vector<double> dash;
  double dashOffset = 0;
  bool nonScaling = false;

  CanvasStroke() = default;
  explicit CanvasStroke(const CanvasPaint& paint);

  // The area the stroke covers: the path dashed (when there is a dash) and then stroked with the
  // width, cap, join and miter limit. Needs width > 0.
  QPainterPath outline(const QPainterPath& path) const;
  // A pen with these settings and the given dash (user-space lengths, none for a solid line); the
  // width must be > 0.
  QPen pen(const QColor& color, const std::vector<double>& dashLengths, double dashPhase) const;
};

// The dash as Qt wants it: an even number of lengths counted in pen widths; nothing for a solid line
// (an empty list, or one with a negative length or no positive length).
std::optional<QVector<qreal>> penDashPattern(const std::vector<double>& lengths, double width);
