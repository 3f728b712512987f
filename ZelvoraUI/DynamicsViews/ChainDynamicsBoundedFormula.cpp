#include "ChainDynamicsBoundedFormula.hpp"

#include <algorithm>

#include <QEvent>
#include <QScrollArea>

#include "ChainDynamicsFormulaScroll.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

ChainDynamicsBoundedFormula::ChainDynamicsBoundedFormula(std::string latex, double width, double fontSize,
                                                         ZelvoraMathRenderedLabel::OnExactCopy onExactCopy,
                                                         QWidget* parent)
    : QWidget(parent), width_(width) {
  content_ = new QWidget;
  display_ = new ZelvoraMathDisplay(ChainDynamicsFormulaScroll::inlineFormula(std::move(latex), fontSize, std::move(onExactCopy)), content_);
  scroll_ = ChainDynamicsFormulaScroll::scrollArea(this, content_, Qt::ScrollBarAlwaysOff);
  layOut();
}

void ChainDynamicsBoundedFormula::layOut() {
  display_->evaluate();
  const QSize formula = display_->sizeHint();
  // A narrow formula is centred in the full width; a wide one keeps its size and scrolls.
  const int contentWidth = std::max(formula.width(), ChainDynamicsFormulaScroll::ceiled(width_));
  content_->resize(contentWidth, formula.height());
  display_->setGeometry((contentWidth - formula.width()) / 2, 0, formula.width(), formula.height());
  // As tall as the formula: the overlay scroll bar of a wide one lies over it and takes no room.
  setFixedSize(ChainDynamicsFormulaScroll::ceiled(width_), formula.height());
  scroll_->setGeometry(rect());
}

QSize ChainDynamicsBoundedFormula::sizeHint() const { return size(); }

void ChainDynamicsBoundedFormula::showEvent(QShowEvent* event) {
  layOut();
  QWidget::showEvent(event);
}

void ChainDynamicsBoundedFormula::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) layOut();
}
