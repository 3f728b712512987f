#pragma once
// Drawing through one offscreen layer on the device's pixel grid, composited once with an opacity,
// so that overlapping parts inside it do not darken each other.

#include <QPainter>

#include <functional>
#include <optional>

namespace CanvasTransparencyLayer {

// The device's area in the painter's logical coordinates (before the world transform).
QRectF logicalDeviceRect(const QPainter& painter);
// The current clip's bounding box in user space, or the whole device when nothing clips.
QRectF currentClipBounds(const QPainter& painter);
// Calls `draw` with a painter on a transparent layer that has this painter's transform, then
// composites the layer with `opacity` under this painter's clip. `bounds`, in the painter's user
// space, holds everything `draw` draws when given: only the pixels it touches (and one around
// them) are cleared and composited then.
void draw(QPainter& painter, double opacity, const std::function<void(QPainter&)>& draw,
          const std::optional<QRectF>& bounds = std::nullopt);

}  // namespace CanvasTransparencyLayer
