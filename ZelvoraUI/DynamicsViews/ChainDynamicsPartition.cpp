/*
 * Every layout pass evaluates the pieces, measures and places them through the flow layout, sizes
 * the content, and then fixes the widget's own size from the resulting height. It runs at
 * construction, before each show and on a palette change. The widget's size is therefore an
 * outcome of its content, and `sizeHint` simply reports it.
 */
#include "ChainDynamicsPartition.hpp"

#include <algorithm>

#include <QEvent>
#include <QScrollArea>

#include "ChainDynamicsFormulaScroll.hpp"
#include "ChainDynamicsPartitionLayout.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

ChainDynamicsPartition::ChainDynamicsPartition(std::vector<std::string> entries, double width, QWidget* parent)
    : QWidget(parent), width_(width) {
  content_ = new QWidget;
  for (std::string& entry : entries)
    pieces_.push_back(new ZelvoraMathDisplay(ChainDynamicsFormulaScroll::inlineFormula(std::move(entry), 13.12, {}), content_));
  // The scroll area must exist before the first layout, which sets its geometry.
  scroll_ = ChainDynamicsFormulaScroll::scrollArea(this, content_, Qt::ScrollBarAsNeeded);
  layOut();
}

double ChainDynamicsPartition::boxHeight() const {
  // The cap is 3 × 22.304 = 66.912, so taller content gets a box 67 high after rounding up and
  // scrolls inside it.
  const double cap = 3 * initialContentHeight;
  return contentHeight_ > cap ? cap : contentHeight_;
}

void ChainDynamicsPartition::layOut() {
  const ChainDynamicsPartitionLayout layout{4, width_};
  const std::vector<QWidget*> subviews(pieces_.begin(), pieces_.end());
  // Evaluation comes first because the flow below works from the pieces' size hints.
  for (ZelvoraMathDisplay* piece : pieces_) piece->evaluate();
  const QSizeF arranged = layout.sizeThatFits(subviews);
  const double contentWidth = std::max(arranged.width(), width_);
  // The flow is centred within the content's full width.
  layout.placeSubviews(QRectF((contentWidth - arranged.width()) / 2, 0, arranged.width(), arranged.height()), subviews);
  content_->resize(ChainDynamicsFormulaScroll::ceiled(contentWidth), ChainDynamicsFormulaScroll::ceiled(arranged.height()));
  contentHeight_ = arranged.height();
  // `boxHeight` reads the content height stored just above, and `rect()` below is the size fixed
  // here, so these three steps keep their order.
  setFixedSize(ChainDynamicsFormulaScroll::ceiled(width_), ChainDynamicsFormulaScroll::ceiled(boxHeight()));
  scroll_->setGeometry(rect());
}

QSize ChainDynamicsPartition::sizeHint() const { return size(); }

void ChainDynamicsPartition::showEvent(QShowEvent* event) {
  layOut();
  QWidget::showEvent(event);
}

void ChainDynamicsPartition::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) layOut();
}
