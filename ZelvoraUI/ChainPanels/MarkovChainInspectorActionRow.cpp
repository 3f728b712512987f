/*
 * Divides a row into equal cells, one for each layout item. Without a given width, sizeHint takes
 * the widest item for every cell and asks for the height at that cell width; setGeometry works the
 * other way, from the width it is given to the cells. The layout owns its items until takeAt hands
 * them out.
 */
#include "ChainPanels/MarkovChainInspectorActionRow.hpp"

#include <algorithm>
#include <cmath>

MarkovChainInspectorActionRow::MarkovChainInspectorActionRow(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt returns null once the list is empty, which ends the loop. Only the items are deleted
// here; their widgets belong to the parent widget.
MarkovChainInspectorActionRow::~MarkovChainInspectorActionRow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

// Widths 60, 80 and 70 with spacing 8 give 2 * 8 + 3 * 80 = 256.
double MarkovChainInspectorActionRow::idealWidth(const std::vector<double>& widths, double spacing) {
  if (widths.empty()) return 0;
  const double widest = *std::max_element(widths.begin(), widths.end());
  const auto n = double(widths.size());
  return (n - 1) * spacing + n * widest;
}

// The reverse of idealWidth: 256 with three items and spacing 8 gives 80 again. A row narrower
// than its spacing gives 0 rather than a negative width.
double MarkovChainInspectorActionRow::cellWidth(double rowWidth, int count, double spacing) {
  return count == 0 ? 0 : std::max(0.0, rowWidth - (count - 1) * spacing) / count;
}

void MarkovChainInspectorActionRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* MarkovChainInspectorActionRow::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

double MarkovChainInspectorActionRow::rowHeight(double cell) const {
  double height = 0;
  for (QLayoutItem* item : items_)
    height = std::max(height, double(item->hasHeightForWidth() ? item->heightForWidth(int(cell)) : item->sizeHint().height()));
  return height;
}

QSize MarkovChainInspectorActionRow::sizeHint() const {
  std::vector<double> widths;
  for (QLayoutItem* item : items_) widths.push_back(item->sizeHint().width());
  const double width = idealWidth(widths, spacing_);
  return {int(std::ceil(width)), int(std::ceil(rowHeight(cellWidth(width, count(), spacing_))))};
}

void MarkovChainInspectorActionRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const double cell = cellWidth(rect.width(), count(), spacing_);
  for (int i = 0; i < count(); ++i) {
    // Each position is worked out from the index with the unrounded cell width, so rounding does
    // not add up along the row.
    const double x = rect.left() + i * (cell + spacing_);
    items_[i]->setGeometry(QRectF(x, rect.top(), cell, rect.height()).toAlignedRect());
  }
}
