/*
 * Wraps equal square cells into centred rows. The static functions do the arithmetic from a width
 * and a count, and the QLayout overrides feed them the real items.
 */
#include "ChainPanels/ZelvoraBuilderJumpLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

ZelvoraBuilderJumpLayout::ZelvoraBuilderJumpLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// The layout owns its items, and QLayout does not delete them for a subclass.
ZelvoraBuilderJumpLayout::~ZelvoraBuilderJumpLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

int ZelvoraBuilderJumpLayout::columns(double width) {
  // An unbounded or meaningless width puts every cell in one row.
  if (!std::isfinite(width)) return std::numeric_limits<int>::max();
  // The last cell needs no gap, so one is added first: width 76 gives 84 / 42 = 2 columns. A width
  // below one cell still gives one.
  return std::max(1, int(std::floor((width + gap) / pitch)));
}

QSizeF ZelvoraBuilderJumpLayout::sizeThatFits(std::optional<double> proposed, int count) {
  const double width = proposed.value_or(pitch * count);
  const int perRow = columns(width);
  // Rounds up: 5 cells at 2 a row make 3 rows, 42 * 3 - 8 = 118 high.
  const int rows = count == 0 ? 0 : (count + perRow - 1) / perRow;
  return {width, rows == 0 ? 0 : pitch * rows - gap};
}

std::vector<QPointF> ZelvoraBuilderJumpLayout::placements(const QRectF& bounds, int count) {
  std::vector<QPointF> corners;
  const int perRow = columns(bounds.width());
  for (int k = 0; k < count; ++k) {
    const int row = k / perRow;
    const int inRow = std::min(perRow, count - row * perRow);
    const double rowWidth = pitch * inRow - gap;
    // With width 118 and 4 cells, 3 fit a row; the last row is 34 wide and starts at (118 - 34) /
    // 2 = 42.
    corners.emplace_back(bounds.left() + (bounds.width() - rowWidth) * 0.5 + (k % perRow) * pitch, bounds.top() + pitch * row);
  }
  return corners;
}

void ZelvoraBuilderJumpLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ZelvoraBuilderJumpLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize ZelvoraBuilderJumpLayout::sizeHint() const {
  return sizeThatFits(std::nullopt, count()).toSize();
}

int ZelvoraBuilderJumpLayout::heightForWidth(int width) const {
  return int(std::ceil(sizeThatFits(width, count()).height()));
}

void ZelvoraBuilderJumpLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const std::vector<QPointF> corners = placements(QRectF(rect), count());
  for (int k = 0; k < count(); ++k)
    items_[k]->setGeometry(QRectF(corners[std::size_t(k)], QSizeF(cell, cell)).toAlignedRect());
}
