/*
 * Measuring and placing both run the same arrangement over the subviews' size hints, so they agree
 * as long as the hints do not change in between. `arrange` itself touches no widgets and works on
 * sizes alone.
 */
#include "ChainDynamicsPartitionLayout.hpp"

#include <algorithm>
#include <cmath>

#include <QWidget>

namespace {

std::vector<QSizeF> idealSizes(const std::vector<QWidget*>& subviews) {
  std::vector<QSizeF> sizes;
  for (QWidget* subview : subviews) sizes.emplace_back(subview->sizeHint());
  return sizes;
}

} // namespace

ChainDynamicsPartitionLayout::Arrangement ChainDynamicsPartitionLayout::arrange(const std::vector<QSizeF>& sizes) const {
  Arrangement arrangement;
  double x = 0;
  double y = 0;
  double lineHeight = 0;
  double widest = 0;
  std::vector<std::size_t> line;
  const bool finite = std::isfinite(lineWidth);
  const auto finishLine = [&] {
    if (!finite) return;
    // `x` still includes the spacing after the last piece, so it is taken off before centring.
    // With line width 100, spacing 4 and widths 40, 40, 30, the third piece would reach 118 and
    // wraps; the first line is 84 wide and shifts by 8. A line wider than the limit stays at 0.
    const double offset = std::max((lineWidth - std::max(x - spacing, 0.0)) / 2, 0.0);
    for (std::size_t index : line) arrangement.positions[index].rx() += offset;
  };
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    const double w = sizes[index].width();
    const double h = sizes[index].height();
    // A piece wider than the whole line still gets placed: an empty line never breaks, so no blank
    // line arises before it.
    if (!line.empty() && x + w > lineWidth) {
      finishLine();
      y += lineHeight + spacing;
      lineHeight = 0;
      x = 0;
      line.clear();
    }
    arrangement.positions.emplace_back(x, y);
    line.push_back(index);
    x += w + spacing;
    lineHeight = std::max(lineHeight, h);
    widest = std::max(widest, w);
  }
  finishLine();
  // An oversized piece widens the result beyond the line width, which lets the caller make room to
  // scroll.
  const double width = finite ? std::max(lineWidth, widest) : std::max(x - spacing, 0.0);
  arrangement.size = QSizeF(width, sizes.empty() ? 0 : y + lineHeight);
  return arrangement;
}

QSizeF ChainDynamicsPartitionLayout::sizeThatFits(const std::vector<QWidget*>& subviews) const {
  return arrange(idealSizes(subviews)).size;
}

void ChainDynamicsPartitionLayout::placeSubviews(const QRectF& bounds, const std::vector<QWidget*>& subviews) const {
  const std::vector<QSizeF> sizes = idealSizes(subviews);
  const Arrangement arrangement = arrange(sizes);
  for (std::size_t index = 0; index < subviews.size(); ++index) {
    const QPointF corner = bounds.topLeft() + arrangement.positions[index];
    subviews[index]->setGeometry(QRectF(corner, sizes[index]).toRect());
  }
}
