#pragma once
// The outline of a shape's stroke, kept for the drawings after the one that made it. The raster
// engine strokes a solid pen wider than a device pixel by filling the stroke's outline, which it
// builds in the path's own coordinates the same way at every scale: a zoom, or a drawing in bands
// that strokes the same edge in each band it crosses, built that outline anew every time. Filling
// the kept outline draws the same pixels.
//
// Drawings on several threads may ask at once. What is kept is never changed once made; a path or
// pen other than the kept one's makes a new outline in its place.

#include <QPainterPath>
#include <QPen>

#include <atomic>
#include <memory>

class CanvasStrokeOutline {
 public:
  CanvasStrokeOutline() = default;
  CanvasStrokeOutline(const CanvasStrokeOutline& other) : kept_(other.kept_.load()) {}
  CanvasStrokeOutline& operator=(const CanvasStrokeOutline& other) {
    kept_.store(other.kept_.load());
    return *this;
  }

  // The area that `pen` (solid, not cosmetic) covers along `path`, in the path's coordinates, filled
  // by the winding rule. It shares its data with what is kept: a painter fills a copy of its own.
  QPainterPath of(const QPainterPath& path, const QPen& pen) const;
  // Whether the two paths have exactly the same elements, read from the elements alone, which
  // painters on other threads may read at the same time.
  static bool sameElements(const QPainterPath& a, const QPainterPath& b);

 private:
  struct Kept {
    QPainterPath path;
    qreal width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    qreal miterLimit;
    QPainterPath outline;
  };
  static bool madeBy(const Kept& kept, const QPainterPath& path, const QPen& pen);

  mutable std::atomic<std::shared_ptr<const Kept>> kept_;
};
