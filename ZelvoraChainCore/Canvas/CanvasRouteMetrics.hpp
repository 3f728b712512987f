#pragma once
// The length of an edge route and the point at a fraction of it. A cubic's arc length is
// integrated adaptively once (a table of curve-parameter intervals with their lengths) and inverted
// per query by a bracketed Newton iteration. Failures throw CanvasGeometryError::invalidGeometry.

#include <optional>
#include <vector>

#include "Canvas/CanvasRoutePoint.hpp"
#include "Canvas/ChainEdgeGeometry.hpp"

class CanvasRouteMetrics {
 public:
  struct Cubic {
    ChainPoint p0, p1, p2, p3;
  };
  struct Interval {
    double start = 0;
    double end = 0;
    double length = 0;
    // The length from parameter 0 to `end`.
    double endLength = 0;
  };

  explicit CanvasRouteMetrics(const ChainEdgeGeometry& geometry);

  double totalLength() const { return totalLength_; }
  const ChainEdgeGeometry& geometry() const { return geometry_; }
  const std::optional<Cubic>& cubic() const { return cubic_; }
  const std::vector<Interval>& intervals() const { return intervals_; }
  double tolerance() const { return tolerance_; }

  // The point at `progress` × totalLength (progress clamped to [0, 1]; it must be finite).
  CanvasRoutePoint point(double progress) const;

 private:
  double lengthBetween(double from, double to) const;
  double parameterAtLength(double length) const;

  double totalLength_ = 0;
  ChainEdgeGeometry geometry_;
  std::optional<Cubic> cubic_;
  std::vector<Interval> intervals_;
  double tolerance_ = 0;
};
