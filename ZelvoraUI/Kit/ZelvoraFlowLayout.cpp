/*
 * Works out the rows in arrange() from the items' size hints. The preferred size, the height for a
 * width and the final placement go through it, so the height reported for a width matches the rows
 * laid out at that width.
 */
#include "Kit/ZelvoraFlowLayout.hpp"

#include <QWidget>

#include <algorithm>
#include <cmath>

ZelvoraFlowLayout::ZelvoraFlowLayout(double spacing, QWidget* parent) : ZelvoraItemListLayout(parent), spacing_(spacing) {}

ZelvoraFlowLayout::Arrangement ZelvoraFlowLayout::arrange(const std::vector<QSizeF>& sizes, double maximumWidth, double spacing) {
  Arrangement arrangement;
  double x = 0, y = 0, rowHeight = 0, widest = 0;
  for (const QSizeF& size : sizes) {
    // The first item of a row stays there even when it is too wide by itself. With a maximum of
    // 100 and a spacing of 10, widths 40, 40 and 30 give x = 0 and 50; the third would end at 130,
    // so it opens a new row.
    if (x > 0 && x + size.width() > maximumWidth) {
      x = 0;
      y += rowHeight + spacing;
      rowHeight = 0;
    }
    arrangement.positions.emplace_back(x, y);
    widest = std::max(widest, x + size.width());
    x += size.width() + spacing;
    rowHeight = std::max(rowHeight, size.height());
  }
  // A finite maximum is reported in full even if the rows are narrower. y is the top of the last
  // row, so no spacing is counted below it.
  arrangement.size = QSizeF(std::isfinite(maximumWidth) ? maximumWidth : widest, sizes.empty() ? 0 : y + rowHeight);
  return arrangement;
}

std::vector<QSizeF> ZelvoraFlowLayout::idealSizes() const {
  std::vector<QSizeF> sizes;
  for (auto* item : items()) sizes.emplace_back(item->sizeHint());
  return sizes;
}

QSize ZelvoraFlowLayout::sizeHint() const {
  return arrange(idealSizes(), std::numeric_limits<double>::infinity(), spacing_).size.toSize();
}

QSize ZelvoraFlowLayout::minimumSize() const {
  QSize minimum;
  for (auto* item : items()) minimum = minimum.expandedTo(item->sizeHint());
  return minimum;
}

int ZelvoraFlowLayout::heightForWidth(int width) const {
  return int(std::ceil(arrange(idealSizes(), width, spacing_).size.height()));
}

void ZelvoraFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const auto sizes = idealSizes();
  const auto arrangement = arrange(sizes, rect.width(), spacing_);
  for (std::size_t i = 0; i < sizes.size(); ++i)
    items()[qsizetype(i)]->setGeometry(QRect((QPointF(rect.topLeft()) + arrangement.positions[i]).toPoint(), sizes[i].toSize()));
}
