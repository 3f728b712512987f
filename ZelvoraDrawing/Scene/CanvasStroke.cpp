/*
 * Turns a paint's optional stroke settings into Qt terms. The constructor resolves them once;
 * outline() then gives the stroked area as a path, while pen() gives a pen to draw with. Both
 * halve the miter limit and pass dashes through penDashPattern, which divides by the width.
 */
#include "Scene/CanvasStroke.hpp"

#include <QPainterPathStroker>
#include <QPen>

#include "Scene/CanvasColorComponents.hpp"

// An unknown cap or join name falls back to flat or miter without an error.
CanvasStroke::CanvasStroke(const CanvasPaint& paint)
    : color(colorFromComponents(paint.stroke)),
      width(paint.strokeWidth.value_or(1)),
      cap(paint.lineCap == "round" ? Qt::RoundCap : paint.lineCap == "square" ? Qt::SquareCap : Qt::FlatCap),
      join(paint.lineJoin == "round" ? Qt::RoundJoin : paint.lineJoin == "bevel" ? Qt::BevelJoin : Qt::SvgMiterJoin),
      miterLimit(paint.miterLimit.value_or(4)),
      dash(paint.dash.value_or(std::vector<double>{})),
      dashOffset(paint.dashOffset.value_or(0)),
      nonScaling(paint.nonScalingStroke.value_or(false)) {}

std::optional<QVector<qreal>> penDashPattern(const std::vector<double>& lengths, double width) {
  bool anyPositive = false;
  for (double length : lengths) {
    // The negated test refuses NaN along with negative lengths.
    if (!(length >= 0)) return std::nullopt;
    anyPositive = anyPositive || length > 0;
  }
  if (!anyPositive) return std::nullopt;
  QVector<qreal> pattern;
  // An odd list repeats to alternate dashes and gaps.
  const int repeats = lengths.size() % 2 == 1 ? 2 : 1;
  for (int r = 0; r < repeats; ++r) {
    // For {6, 2, 4} at width 2 this gives 3, 1, 2, 3, 1, 2.
    for (double length : lengths) pattern.append(length / width);
  }
  return pattern;
}

QPainterPath CanvasStroke::outline(const QPainterPath& path) const {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(join);
  // Qt measures the miter from the join point, in widths; the limit here is the ratio of the full
  // miter length to the width.
  stroker.setMiterLimit(miterLimit / 2);
  if (const auto pattern = penDashPattern(dash, width)) {
    stroker.setDashPattern(*pattern);
    stroker.setDashOffset(dashOffset / width);
  }
  return stroker.createStroke(path);
}

// Colour and dash come from the arguments, not from the fields; width, cap, join and miter limit
// come from the fields.
QPen CanvasStroke::pen(const QColor& penColor, const std::vector<double>& dashLengths, double dashPhase) const {
  QPen pen(penColor, width, Qt::SolidLine, cap, join);
  pen.setMiterLimit(miterLimit / 2);
  if (const auto pattern = penDashPattern(dashLengths, width)) {
    pen.setDashPattern(*pattern);
    pen.setDashOffset(dashPhase / width);
  }
  return pen;
}
