/*
 * Keeps a dragged inspector menu in view by clamping each axis on its own. A drag runs from begin
 * through changes that each start from the same origin, so a pointer that overshoots an edge must
 * come back before the menu leaves it.
 */
#include "Canvas/CanvasInspectorDrag.hpp"

#include <algorithm>

namespace {

// The clamped coordinate along one axis: the workspace starts at `start` with length `length`
// in a content area `visible` long, and the menu is `menu` long (zero when unmeasured).
double clampAxis(double desired, double start, double length, double visible, double menu, double unmeasured) {
  const double low = start <= 0 ? -start : 0;
  const double high = std::min(visible - start, length);
  // With start 0, length 800, visible 600 and menu 260, low is 0 and high 600, so the largest
  // origin is 340 and a desired 500 becomes 340.
  const double extent = std::min(std::max(high - low, 0.0), menu == 0 ? unmeasured : menu);
  return std::min(std::max(low, high - extent), std::max(low, desired));
}

}  // namespace

QPointF clampInspectorOrigin(QPointF desired, const CanvasInspectorDrag::Geometry& geometry) {
  const QRectF& workspace = geometry.workspace;
  return {clampAxis(desired.x(), workspace.x(), workspace.width(), geometry.viewportSize.width(), geometry.menuSize.width(),
                    CanvasInspectorDrag::unmeasuredWidth),
          clampAxis(desired.y(), workspace.y(), workspace.height(), geometry.viewportSize.height(), geometry.menuSize.height(),
                    CanvasInspectorDrag::unmeasuredHeight)};
}

void CanvasInspectorDrag::follow(const std::string& key) {
  if (selection != key) *this = {key, std::nullopt, std::nullopt};
}

void CanvasInspectorDrag::begin(const std::string& key, QPointF shownOrigin, bool hidden) {
  if (hidden) return;
  follow(key);
  origin = shownOrigin;
}

void CanvasInspectorDrag::change(QPointF translation, const Geometry& geometry) {
  if (origin) position = clampInspectorOrigin(*origin + translation, geometry);
}

void CanvasInspectorDrag::keepInside(const Geometry& geometry) {
  if (position) position = clampInspectorOrigin(*position, geometry);
}
