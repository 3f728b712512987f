#pragma once
// The rectangle of graph space (y up) a canvas shows, and the view size in points (y down). The
// graph rectangle is scaled uniformly to fit the view and centred on both axes. Every viewport is
// finite with a positive extent and size: operations that would break that throw
// CanvasGeometryError::invalidViewport.

#include <optional>

#include "Canvas/CanvasGeometryError.hpp"
#include "Chain/ChainPoint.hpp"

struct CanvasSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

class CanvasViewport {
 public:
  struct FitTransform {
    ChainPoint offset;
    double scale = 0;
  };

  // Throws invalidViewport unless all six numbers are finite and the extent and size positive.
  CanvasViewport(const ChainBounds& bounds, CanvasSize size);

  const ChainBounds& bounds() const { return bounds_; }
  const CanvasSize& size() const { return size_; }

  double scale() const;
  FitTransform fitTransform() const;
  ChainPoint viewPoint(ChainPoint graph) const;
  ChainPoint graphPoint(ChainPoint view) const;

  // The bounds scaled by `factor` about the graph point under the view point `p` (factor > 1 shows
  // more of the graph).
  CanvasViewport scaled(ChainPoint p, double factor) const;
  // scaled within the limits: the width never drops below minimumWidth, the larger side never grows
  // past maximumExtent (may be infinite); nothing when already at the limit the factor moves toward.
  std::optional<CanvasViewport> zoomed(ChainPoint p, double factor, double minimumWidth, double maximumExtent) const;
  // The content moved with the pointer by a view-space delta.
  CanvasViewport panned(double dx, double dy) const;
  // Zoomed about `start` (or not, at a limit), then moved so that `start` follows to `current`.
  CanvasViewport pinched(ChainPoint start, ChainPoint current, double factor, double minimumWidth,
                         double maximumExtent) const;
  // The same centre and scale in a view of the new size.
  CanvasViewport resized(double width, double height) const;

  friend bool operator==(const CanvasViewport&, const CanvasViewport&) = default;

 private:
  ChainBounds bounds_;
  CanvasSize size_;
};
