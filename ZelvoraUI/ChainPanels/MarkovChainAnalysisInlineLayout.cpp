/*
 * Flows widgets into lines that share a text baseline. The items' size hints and baselines are
 * measured first, a static pass turns these measures and a width into positions, and the size
 * queries and the final placement all go through that same pass, so the height promised for a
 * width matches what is placed. Measures are cached between invalidations, except where a nested
 * wrapping flow makes them depend on its width.
 */
#include "ChainPanels/MarkovChainAnalysisInlineLayout.hpp"

#include "ChainPanels/MarkovChainAnalysisStateGroup.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

MarkovChainAnalysisInlineLayout::MarkovChainAnalysisInlineLayout(double lineHeight, bool wraps, QWidget* parent)
    : QLayout(parent), lineHeight_(lineHeight), wraps_(wraps) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// Deletes the layout items, which this layout owns; the widgets they wrap belong to their parent
// widget.
MarkovChainAnalysisInlineLayout::~MarkovChainAnalysisInlineLayout() { qDeleteAll(std::exchange(items_, {})); }

MarkovChainAnalysisInlineLayout::Arrangement MarkovChainAnalysisInlineLayout::arrange(const std::vector<Measure>& measures,
                                                                                      double width, double lineHeight) {
  Arrangement arrangement;
  arrangement.positions.resize(measures.size());
  std::size_t start = 0;
  double top = 0, ascent = 0, descent = 0, x = 0, widest = 0;
  bool firstLine = true;
  // A line's vertical positions are known only once its tallest ascent is, so they are set when
  // the line ends. With baselines 12 and 18 the first widget moves down by 6. Extra line height
  // falls below the text: ascent 18 and descent 4 on a pitch of 24 leave 2 under it.
  const auto close = [&](std::size_t end) {
    for (std::size_t j = start; j < end; ++j) arrangement.positions[j].setY(top + ascent - measures[j].baseline);
    if (firstLine) arrangement.firstBaseline = top + ascent;
    firstLine = false;
    top += std::max(lineHeight, ascent + descent);
  };
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const Measure& measure = measures[i];
    // Widths 40, 50 and 30 in a width of 100: the third would end at 120, so it starts a new line
    // and the widest line is 90. An exact fit stays on the line, and a widget wider than the whole
    // width still gets a line of its own instead of leaving an empty one before it.
    if (start < i && width < x + measure.width) {
      close(i);
      start = i;
      ascent = descent = x = 0;
    }
    arrangement.positions[i].setX(x);
    ascent = std::max(ascent, measure.baseline);
    descent = std::max(descent, measure.height - measure.baseline);
    x += measure.width;
    widest = std::max(widest, x);
  }
  if (start < measures.size()) close(measures.size());
  arrangement.size = QSizeF(widest, top);
  return arrangement;
}

double MarkovChainAnalysisInlineLayout::firstBaseline(const QWidget& widget) {
  if (const auto* line = dynamic_cast<const ZelvoraWorkspaceTextLine*>(&widget)) return line->box().baseline;
  if (const auto* group = dynamic_cast<const MarkovChainAnalysisStateGroup*>(&widget)) return group->firstBaseline();
  if (const auto* inline_ = dynamic_cast<const MarkovChainAnalysisInlineLayout*>(widget.layout()))
    return inline_->arrangement(inline_->wraps_ ? widget.width() : std::numeric_limits<double>::infinity()).firstBaseline;
  const QFontMetricsF metrics(widget.font());
  // With a hint 24 high, a font height of 18 and an ascent of 14, the baseline is 3 + 14 = 17.
  return (widget.sizeHint().height() - metrics.height()) / 2 + metrics.ascent();
}

std::vector<MarkovChainAnalysisInlineLayout::Measure> MarkovChainAnalysisInlineLayout::measures() const {
  if (measured_) return *measured_;
  std::vector<Measure> measures;
  bool keeps = true;
  for (QLayoutItem* item : items_) {
    const QSize size = item->sizeHint();
    const QWidget* widget = item->widget();
    // An item without a widget, such as a spacer, stands with its bottom edge on the baseline.
    measures.push_back({double(size.width()), double(size.height()), widget != nullptr ? firstBaseline(*widget) : size.height()});
    // A wrapping flow's first baseline follows its widget's width, and a new width does not
    // invalidate the layout the widget sits in.
    const auto* inner = widget != nullptr ? dynamic_cast<const MarkovChainAnalysisInlineLayout*>(widget->layout()) : nullptr;
    if (inner != nullptr && inner->wraps_) keeps = false;
  }
  if (keeps) measured_ = measures;
  return measures;
}

MarkovChainAnalysisInlineLayout::Arrangement MarkovChainAnalysisInlineLayout::arrangement(double width) const {
  return arrange(measures(), wraps_ ? width : std::numeric_limits<double>::infinity(), lineHeight_);
}

void MarkovChainAnalysisInlineLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* MarkovChainAnalysisInlineLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

void MarkovChainAnalysisInlineLayout::invalidate() {
  // Positions are indexed by item, so measures kept from a shorter list would be read past their
  // end in setGeometry.
  measured_.reset();
  QLayout::invalidate();
}

QSize MarkovChainAnalysisInlineLayout::sizeHint() const {
  // The ideal size is everything on one line, for a wrapping flow too; its height at a real width
  // comes from heightForWidth.
  const QSizeF size = arrangement(std::numeric_limits<double>::infinity()).size;
  return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize MarkovChainAnalysisInlineLayout::minimumSize() const {
  if (!wraps_) return sizeHint();
  // A wrapping flow can shrink to its widest item, and claims only one line of height here.
  QSize minimum;
  for (QLayoutItem* item : items_) minimum = minimum.expandedTo(item->sizeHint());
  return {minimum.width(), int(std::ceil(lineHeight_))};
}

int MarkovChainAnalysisInlineLayout::heightForWidth(int width) const {
  return int(std::ceil(arrangement(width).size.height()));
}

void MarkovChainAnalysisInlineLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const Arrangement placed = arrangement(rect.width());
  for (int i = 0; i < items_.size(); ++i) {
    const QSize size = items_[i]->sizeHint();
    const QPointF at = QPointF(rect.topLeft()) + placed.positions[std::size_t(i)];
    // Only the position is rounded; the size stays the hint that was measured.
    items_[i]->setGeometry(QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), size));
  }
}
