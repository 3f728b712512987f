#include "Scene/CanvasClip.hpp"

#include "Scene/CanvasColorComponents.hpp"
#include "Scene/CanvasPaintTransform.hpp"
#include "Scene/CanvasStroke.hpp"
#include "Scene/SVGPath.hpp"

#include <optional>
#include <vector>

CanvasClip::CanvasClip(const CanvasPaint::Clip& clip) : subtract(clip.operation == "subtract") {
  std::vector<QPainterPath> outlines;
  outlines.reserve(clip.paths.size());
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
    if (outline) outlines.push_back(std::move(*outline));
  }
  // United in pairs, then pairs of pairs: each union works through both of its parts, so uniting
  // one outline at a time into all before it took time in the square of their number (a state's
  // disc for every state of a large chain). The area is the same.
  for (std::size_t step = 1; step < outlines.size(); step *= 2)
    for (std::size_t i = 0; i + step < outlines.size(); i += 2 * step) outlines[i] = outlines[i].united(outlines[i + step]);
  if (!outlines.empty()) path = std::move(outlines.front());
}
