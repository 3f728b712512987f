/*
 * Measures titles in their own coordinates and maps the rectangles into a view that contains them.
 */
#include "Builders/WorkspaceBuilderTitleAnchors.hpp"

#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <algorithm>

std::optional<QRectF> WorkspaceBuilderTitleAnchor::resolve(const QWidget& space) const {
  if (view.isNull()) return std::nullopt;
  if (view == &space) return rect;
  // mapTo() needs an ancestor as its target, so a title outside `space` has no place in it.
  if (!space.isAncestorOf(view)) return std::nullopt;
  // Widget positions are whole points; the rectangle keeps its fractions.
  return rect.translated(QPointF(view->mapTo(&space, QPoint(0, 0))));
}

namespace WorkspaceBuilderTitleTypography {

WorkspaceMovingTitleFrame frame(bool header, QRectF rect, double baseline) {
  // The platform's bold weight trait.
  if (header) return {rect, baseline, 20.8, 0.4, -0.52};
  return {rect, baseline, 16, 0, 0};
}

QRectF textBounds(const ZelvoraWorkspaceTextLine& title) {
  const auto box = title.box();
  // A line wider than its text reports the text alone, a squeezed one its own width: a hint of 200
  // in 150 gives 150.
  const double width = std::min<double>(title.sizeHint().width(), title.width());
  return {0, title.firstBaseline() - box.baseline, width, box.height};
}

QRectF baselineMark(const ZelvoraWorkspaceTextLine& title) { return {0, title.firstBaseline(), 0, 0}; }

}  // namespace WorkspaceBuilderTitleTypography
