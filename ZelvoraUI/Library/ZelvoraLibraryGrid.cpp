/*
 * Works out each cell from its index and the current width, and makes a card the first time its
 * row comes near the visible area. Cards stay in a map by index until reset deletes them. The last
 * visible rectangle is remembered, so reset and resizing can fill in cards without a new scroll
 * event.
 */
#include "Library/ZelvoraLibraryGrid.hpp"

#include <algorithm>
#include <cmath>

ZelvoraLibraryGrid::ZelvoraLibraryGrid(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int ZelvoraLibraryGrid::columnCount(double width, const ZelvoraLibraryGridColumns& columns) {
  // n columns need n minimum widths and n - 1 gaps, hence the extra spacing on top. At width 700
  // with 210 and 14, 714 / 224 gives 3; at width 100 the result is 0, raised to 1.
  const double fitting = std::floor((width + columns.spacing) / (columns.minimumWidth + columns.spacing));
  return std::max(1, int(fitting));
}

void ZelvoraLibraryGrid::reset(std::size_t count, ZelvoraLibraryGridColumns columns, double rowHeight, Card card) {
  for (auto& [index, widget] : cards_) delete widget;
  cards_.clear();
  count_ = count;
  columns_ = columns;
  rowHeight_ = rowHeight;
  card_ = std::move(card);
  updateGeometry();
  reveal(revealed_);
}

int ZelvoraLibraryGrid::heightForWidth(int width) const {
  // Without this, rows - 1 would wrap around, as it is unsigned.
  if (count_ == 0) return 0;
  const std::size_t perRow = std::size_t(columnCount(width, columns_));
  // Rounds up: 7 cards in 3 columns make (7 + 2) / 3 = 3 rows.
  const std::size_t rows = (count_ + perRow - 1) / perRow;
  return int(std::ceil(double(rows) * rowHeight_ + double(rows - 1) * rowSpacing));
}

QSize ZelvoraLibraryGrid::sizeHint() const { return {int(columns_.minimumWidth), heightForWidth(width())}; }

QRectF ZelvoraLibraryGrid::cellRect(std::size_t index, double width) const {
  const int perRow = columnCount(width, columns_);
  const double cellWidth = (width - columns_.spacing * (perRow - 1)) / perRow;
  const std::size_t row = index / std::size_t(perRow), column = index % std::size_t(perRow);
  return {double(column) * (cellWidth + columns_.spacing), double(row) * (rowHeight_ + rowSpacing), cellWidth, rowHeight_};
}

void ZelvoraLibraryGrid::reveal(const QRect& visible) {
  revealed_ = visible;
  if (!card_ || visible.isEmpty()) return;
  // A screen's worth above and below what is visible.
  const QRect near = visible.adjusted(0, -visible.height(), 0, visible.height());
  for (std::size_t index = 0; index < count_; ++index) {
    const QRectF cell = cellRect(index, width());
    // Cell tops never decrease with the index, so no later cell can be near either.
    if (cell.top() > near.bottom()) break;
    if (cell.bottom() < near.top() || cards_.count(index) != 0) continue;
    QWidget* card = card_(index);
    card->setParent(this);
    card->setGeometry(cell.toRect());
    card->show();
    cards_.emplace(index, card);
  }
}

void ZelvoraLibraryGrid::place() {
  for (auto& [index, widget] : cards_) widget->setGeometry(cellRect(index, width()).toRect());
}

void ZelvoraLibraryGrid::resizeEvent(QResizeEvent*) {
  // Cards already made are skipped by reveal, so they are moved first; reveal then adds those the
  // new column count brings near.
  place();
  reveal(revealed_);
}
