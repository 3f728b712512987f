/*
 * Maps between graph space, where y points up, and view space, where y points down, with one
 * uniform scale that fits the bounds into the view and centres them. Zooming, panning and resizing
 * leave the object unchanged and return another viewport. New bounds pass through the validating
 * constructor, so a result that overflows or collapses throws.
 */
#include "Canvas/CanvasViewport.hpp"

#include <algorithm>
#include <cmath>

namespace {

bool isPositiveFinite(double x) { return std::isfinite(x) && x > 0; }
bool isFinitePoint(ChainPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

CanvasViewport::CanvasViewport(const ChainBounds& bounds, CanvasSize size) : bounds_(bounds), size_(size) {
  const bool finite = std::isfinite(bounds.minX) && std::isfinite(bounds.minY) && std::isfinite(bounds.maxX) &&
                      std::isfinite(bounds.maxY) && std::isfinite(size.width) && std::isfinite(size.height);
  // The negated comparisons demand strictly positive extents, which later divisions by the extents
  // and the scale depend on.
  if (!finite || !(bounds.maxX > bounds.minX) || !(bounds.maxY > bounds.minY) || !(size.width > 0) || !(size.height > 0)) {
    throw CanvasGeometryError::invalidViewport();
  }
}

double CanvasViewport::scale() const {
  return std::min(size_.width / (bounds_.maxX - bounds_.minX), size_.height / (bounds_.maxY - bounds_.minY));
}

// The offset centres the bounds along the axis with room to spare: bounds of 100 by 50 in a 200 by
// 200 view give scale 2 and offset (0, 50).
CanvasViewport::FitTransform CanvasViewport::fitTransform() const {
  const double s = scale();
  return {{(size_.width - (bounds_.maxX - bounds_.minX) * s) / 2, (size_.height - (bounds_.maxY - bounds_.minY) * s) / 2}, s};
}

ChainPoint CanvasViewport::viewPoint(ChainPoint graph) const {
  const FitTransform fit = fitTransform();
  return {(graph.x - bounds_.minX) * fit.scale + fit.offset.x, (bounds_.maxY - graph.y) * fit.scale + fit.offset.y};
}

ChainPoint CanvasViewport::graphPoint(ChainPoint view) const {
  const FitTransform fit = fitTransform();
  return {bounds_.minX + (view.x - fit.offset.x) / fit.scale, bounds_.maxY - (view.y - fit.offset.y) / fit.scale};
}

// Keeps the graph point under p in place. With minX 0, maxX 100, the point at 25 and factor 0.5,
// the bounds become 12.5 to 62.5, and 25 is still a quarter of the way across. Factors above 1
// show more of the graph.
CanvasViewport CanvasViewport::scaled(ChainPoint p, double factor) const {
  if (!isPositiveFinite(factor) || !isFinitePoint(p)) throw CanvasGeometryError::invalidViewport();
  const ChainPoint g = graphPoint(p);
  ChainBounds b;
  b.minX = g.x - (g.x - bounds_.minX) * factor;
  b.minY = g.y - (g.y - bounds_.minY) * factor;
  b.maxX = b.minX + (bounds_.maxX - bounds_.minX) * factor;
  b.maxY = b.minY + (bounds_.maxY - bounds_.minY) * factor;
  return {b, size_};
}

std::optional<CanvasViewport> CanvasViewport::zoomed(ChainPoint p, double factor, double minimumWidth,
                                                     double maximumExtent) const {
  // Infinity passes as maximumExtent and means no limit on zooming out.
  if (!isPositiveFinite(factor) || !isPositiveFinite(minimumWidth) || std::isnan(maximumExtent) || !(maximumExtent > 0)) {
    throw CanvasGeometryError::invalidViewport();
  }
  double f = factor;
  if (f < 1) {
    const double width = bounds_.maxX - bounds_.minX;
    if (width <= minimumWidth) return std::nullopt;
    // Shortens the step to end at the limit: width 100 with minimum 80 turns factor 0.5 into 0.8.
    f = std::max(f, minimumWidth / width);
  } else if (f > 1) {
    const double extent = std::max(bounds_.maxX - bounds_.minX, bounds_.maxY - bounds_.minY);
    // Without this return, bounds already beyond the limit would get a factor below 1 and zoom in
    // on a request to zoom out.
    if (extent >= maximumExtent) return std::nullopt;
    f = std::min(f, maximumExtent / extent);
  } else if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    throw CanvasGeometryError::invalidViewport();
  } else {
    // Scaling by exactly 1 could still move the bounds by a rounding step.
    return *this;
  }
  return scaled(p, f);
}

// Takes a shift in view units and moves the bounds the opposite way on x, so the content follows
// it; y keeps its sign because the axes point in opposite directions. At scale 2, dx = 10 lowers
// minX by 5.
CanvasViewport CanvasViewport::panned(double dx, double dy) const {
  const double s = scale();
  return {{bounds_.minX - dx / s, bounds_.minY + dy / s, bounds_.maxX - dx / s, bounds_.maxY + dy / s}, size_};
}

CanvasViewport CanvasViewport::pinched(ChainPoint start, ChainPoint current, double factor, double minimumWidth,
                                       double maximumExtent) const {
  if (!isFinitePoint(start) || !isFinitePoint(current)) throw CanvasGeometryError::invalidViewport();
  // At a zoom limit the scale stays as it is, but the pan still applies.
  const CanvasViewport z = zoomed(start, factor, minimumWidth, maximumExtent).value_or(*this);
  return z.panned(current.x - start.x, current.y - start.y);
}

// Keeps the centre and the scale, so a larger view shows more graph: at scale 2, a width of 300
// spans 150 graph units.
CanvasViewport CanvasViewport::resized(double width, double height) const {
  const double cx = (bounds_.minX + bounds_.maxX) / 2;
  const double cy = (bounds_.minY + bounds_.maxY) / 2;
  const double s = scale();
  return {{cx - width / s / 2, cy - height / s / 2, cx + width / s / 2, cy + height / s / 2}, {width, height}};
}
