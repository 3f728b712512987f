/*
 * Flows layout items into rows that wrap at the available width, centring each row across it and
 * each item within its row's height. The size queries and the final placement run the same
 * arrangement over the same measures, so the height promised for a width matches the rows then
 * laid out. An infinite width stands for "no limit" and yields a single row.
 */
#include "Learning/ExploreCenteredFlow.hpp"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();

struct Row {
  std::vector<std::size_t> items;
  double width = 0;
  double height = 0;
};

}  // namespace

ExploreCenteredFlow::ExploreCenteredFlow(double spacing, QWidget* parent) : ZelvoraItemListLayout(parent), spacing_(spacing) {}

ExploreCenteredFlow::Arrangement ExploreCenteredFlow::arrange(const std::vector<Measure>& items, double maximumWidth,
                                                              double spacing) {
  std::vector<QSizeF> sizes;
  // Each item is asked for its ideal width first, then measured again at that width or the
  // maximum, whichever is smaller, so a long item can wrap and grow taller.
  for (const Measure& measure : items)
    sizes.push_back(measure(std::min(maximumWidth, measure(unbounded).width())));

  std::vector<Row> rows;
  Row current;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const double width = sizes[i].width();
    // At a maximum of 100 with spacing 10, widths 40, 40 and 30 break before the third: 40 + 10 +
    // 40 = 90 fits, 90 + 10 + 30 = 130 does not. An item too wide for any row still gets one,
    // since an empty row never breaks.
    if (!current.items.empty() && current.width + spacing + width > maximumWidth) {
      rows.push_back(std::move(current));
      current = Row{};
    }
    current.width += (current.items.empty() ? 0 : spacing) + width;
    current.height = std::max(current.height, sizes[i].height());
    current.items.push_back(i);
  }
  if (!current.items.empty()) rows.push_back(std::move(current));

  Arrangement arrangement;
  arrangement.frames.resize(sizes.size());
  const bool finite = std::isfinite(maximumWidth);
  double y = 0, widest = 0;
  for (const Row& row : rows) {
    double x = (maximumWidth - row.width) / 2;
    // The rows of 90 and 30 in a width of 100 start at 5 and 35. A row wider than the maximum
    // starts at 0 rather than left of the edge, as does one without a limit.
    if (x < 0 || !finite) x = 0;
    for (const std::size_t i : row.items) {
      arrangement.frames[i] = QRectF(QPointF(x, y + (row.height - sizes[i].height()) / 2), sizes[i]);
      x += sizes[i].width() + spacing;
    }
    y += row.height + spacing;
    widest = std::max(widest, row.width);
  }
  // The loop adds spacing after the last row too, so one spacing comes off again.
  arrangement.size = QSizeF(finite ? maximumWidth : widest, rows.empty() ? 0 : std::max(0.0, y - spacing));
  return arrangement;
}

std::vector<ExploreCenteredFlow::Measure> ExploreCenteredFlow::measures() const {
  std::vector<Measure> measures;
  for (QLayoutItem* item : items()) {
    if (item->isEmpty()) {
      // An empty item keeps a zero-size entry, because setGeometry matches frames to items by
      // index.
      measures.emplace_back([](double) { return QSizeF(); });
      continue;
    }
    measures.emplace_back([item](double proposed) {
      const QSize ideal = item->sizeHint();
      if (!std::isfinite(proposed)) return QSizeF(ideal);
      // The item's minimum wins over a narrower proposal, so the width returned can exceed the one
      // offered.
      const int width = std::clamp(int(std::floor(proposed)), item->minimumSize().width(), item->maximumSize().width());
      return QSizeF(width, item->hasHeightForWidth() ? item->heightForWidth(width) : ideal.height());
    });
  }
  return measures;
}

QSize ExploreCenteredFlow::sizeHint() const {
  return arrange(measures(), unbounded, spacing_).size.toSize();
}

QSize ExploreCenteredFlow::minimumSize() const {
  QSize minimum;
  for (auto* item : items()) minimum = minimum.expandedTo(item->minimumSize());
  return minimum;
}

int ExploreCenteredFlow::heightForWidth(int width) const {
  return int(std::ceil(arrange(measures(), width, spacing_).size.height()));
}

void ExploreCenteredFlow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const auto arrangement = arrange(measures(), rect.width(), spacing_);
  for (qsizetype i = 0; i < items().size(); ++i) {
    const QRectF frame = arrangement.frames[std::size_t(i)].translated(rect.topLeft());
    items()[i]->setGeometry(frame.toRect());
  }
}
