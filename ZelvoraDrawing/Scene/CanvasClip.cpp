#include "Scene/CanvasClip.hpp"

#include "Scene/CanvasColorComponents.hpp"
#include "Scene/CanvasPaintTransform.hpp"
#include "Scene/CanvasStroke.hpp"
#include "Scene/SVGPath.hpp"

CanvasClip::CanvasClip(const CanvasPaint::Clip& clip) : subtract(clip.operation == "subtract") {
  bool first = true;
  for (const CanvasPaint& paint : clip.paths) {
    if (!paint.path) continue;
    const QPainterPath parsed = SVGPath::painterPath(*paint.path);
    const QTransform transform = paintTransform(paint);
    std::optional<QPainterPath> outline;
    if (colorFromComponents(paint.fill)) outline = transform.map(parsed);
    const CanvasStroke stroke(paint);
    if (stroke.color && stroke.width > 0) {
      const QPainterPath stroked = transform.map(stroke.outline(parsed));
      outline = outline ? stroked.united(*outline) : stroked;
    }
    if (!outline) continue;
    path = first ? *outline : path.united(*outline);
    first = false;
  }
}
