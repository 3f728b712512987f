/*
 * Stacks an elided name over a fixed-height frame that holds the caller's formula widget, then
 * draws a rule along the bottom of that frame. The constructor builds the frame and applies the
 * dimming, and the paint handler later reads the frame's laid-out geometry to place the rule. The
 * dimming belongs to the formula alone, while the emphasis flag affects only the colour of the
 * rule.
 */
#include "ChainPanels/ZelvoraStartingMassRailCell.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "Kit/ZelvoraElidedText.hpp"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>

// The callable runs once, during construction, and must return a widget. formula_ then points to
// that same widget, which formula() hands out.
ZelvoraStartingMassRailCell::ZelvoraStartingMassRailCell(const QString& name, bool isZero, bool emphasized,
                                                         const std::function<QWidget*()>& formula, QWidget* parent)
    : QWidget(parent), emphasized_(emphasized) {
  setFixedWidth(72);
  QBoxLayout* column = ChainPanelText::column(this, 4);
  const QFont font = ZelvoraPalette::font(12.48, QFont::Bold);
  // The name is shortened with the same font and the same 72 as the cell's fixed width, so the
  // three must change together or the title could be cut off or shortened too early.
  QLabel* title = ChainPanelText::label(ZelvoraElidedText::right(font, name, 72), font, ZelvoraPalette::ink());
  title->setAlignment(Qt::AlignHCenter);
  column->addWidget(title);
  formulaFrame_ = new QWidget;
  formulaFrame_->setFixedHeight(34);
  // Mouse events over the formula pass through the frame and its children, so a click there
  // reaches the cell as if the frame were not present.
  formulaFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  QBoxLayout* inner = ChainPanelText::row(formulaFrame_, 0);
  formula_ = formula();
  inner->addWidget(formula_, 1, Qt::AlignCenter);
  if (isZero) {
    // The effect sits on the formula, not on the frame or the cell, so the name and the rule keep
    // their full strength. setGraphicsEffect hands ownership of the effect to the formula.
    auto* dim = new QGraphicsOpacityEffect(formula_);
    dim->setOpacity(0.5);
    formula_->setGraphicsEffect(dim);
  }
  column->addWidget(formulaFrame_);
}

void ZelvoraStartingMassRailCell::paintEvent(QPaintEvent*) {
  // The rule under the formula, never dimmed.
  QPainter painter(this);
  // The frame is a direct child, so its geometry is already in the cell's coordinates.
  // QRect::bottom() is top + height - 1: a frame with top 20 and height 34 gives 53, its own last
  // row, so the rule lies within the 34 and adds no height.
  const QRect frame = formulaFrame_->geometry();
  painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1),
                   (emphasized_ ? ZelvoraPalette::accent() : ZelvoraPalette::strongBorder()).resolve(this));
}
