/*
 * Remembers the last stroke outline together with the path and pen settings it was made from, and
 * hands it out again while both still match.
 */
#include "Drawing/CanvasStrokeOutline.hpp"

#include <QPainterPathStroker>

bool CanvasStrokeOutline::sameElements(const QPainterPath& a, const QPainterPath& b) {
  const int count = a.elementCount();
  if (b.elementCount() != count) return false;
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element& ea = a.elementAt(i);
    const QPainterPath::Element& eb = b.elementAt(i);
    if (ea.type != eb.type || ea.x != eb.x || ea.y != eb.y) return false;
  }
  return true;
}

bool CanvasStrokeOutline::madeBy(const Kept& kept, const QPainterPath& path, const QPen& pen) {
  // The cheap pen fields are compared first, so the walk over every element runs only when they
  // agree.
  return kept.width == pen.widthF() && kept.cap == pen.capStyle() && kept.join == pen.joinStyle() && kept.miterLimit == pen.miterLimit() &&
         sameElements(kept.path, path);
}

QPainterPath CanvasStrokeOutline::of(const QPainterPath& path, const QPen& pen) const {
  // The loaded pointer keeps this entry alive even if another thread stores a new one meanwhile.
  if (const std::shared_ptr<const Kept> kept = kept_.load(); kept && madeBy(*kept, path, pen)) return kept->outline;
  auto made = std::make_shared<Kept>();
  made->path = path;
  made->width = pen.widthF();
  made->cap = pen.capStyle();
  made->join = pen.joinStyle();
  made->miterLimit = pen.miterLimit();
  made->outline = QPainterPathStroker(pen).createStroke(path);
  made->outline.setFillRule(Qt::WindingFill);
  // Copied before the store, because the move leaves `made` null.
  QPainterPath outline = made->outline;
  kept_.store(std::move(made));
  return outline;
}
