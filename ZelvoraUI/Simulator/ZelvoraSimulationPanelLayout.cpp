#include "Simulator/ZelvoraSimulationPanelLayout.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Kit/ZelvoraLayoutOrder.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

namespace zelvora {

namespace {
// An empty section takes no room.
QWidget* orEmpty(QWidget* widget) {
  if (widget) return widget;
  auto* empty = new QWidget;
  empty->setFixedHeight(0);
  return empty;
}
} // namespace

ZelvoraSimulationPanelLayout::ZelvoraSimulationPanelLayout(std::array<QWidget*, 8> sections, QWidget* parent)
    : QWidget(parent) {
  auto* scroll = scroll_ = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 8, 16, 0);
  column_->setSpacing(0);

  auto* title = new ZelvoraWorkspaceTextLine("Random Walk", {20.8, QFont::Bold, std::nullopt, 22.464, "Helvetica"});
  title->setTracking(-0.52);
  column_->addWidget(title, 0, Qt::AlignHCenter);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    sections_[i] = orEmpty(sections[i]);
    if (topInsets[i] > 0) column_->addSpacing(int(topInsets[i]));
    column_->addWidget(sections_[i]);
  }
  // The current run's section is never shorter than one line of its name.
  sections_[std::size_t(Section::current)]->setMinimumHeight(27);
  column_->addStretch(1);
  scroll->setWidget(content);
  // The scroll area fills what it holds; the panel lies on the stage's backdrop.
  content->setAutoFillBackground(false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // Sections come and go as a run moves on: Run again empties the actions and the statistics until
  // the new run has started, and the column shrinks for a moment. The scroll bar then clamps the
  // offset to the shorter column, and the panel stayed scrolled to the top once the column grew
  // again. The offset the reader chose holds: a clamp is not taken for a choice, and the offset is
  // given back as far as the column allows whenever its length changes.
  QScrollBar* bar = scroll->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
    if (value == bar->maximum() && value < chosenScroll_) return;
    chosenScroll_ = value;
  });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (bar->value() != std::min(chosenScroll_, maximum)) bar->setValue(std::min(chosenScroll_, maximum));
  });
}

void ZelvoraSimulationPanelLayout::replace(Section section, QWidget* widget) {
  QWidget*& slot = sections_[std::size_t(section)];
  widget = orEmpty(widget);
  if (section == Section::current) widget->setMinimumHeight(27);
  ZelvoraLayoutOrder::replace(*column_, slot, widget);
  slot = widget;
  // A layout shows a widget added to a shown parent and places it on later turns; the window may
  // paint in between (the stage's canvas asks for a frame 60 times a second), and sections rebuilt
  // at every step of a playing walk then blinked out or showed at their first size. The new
  // section is shown and the column laid out before anything paints.
  if (isVisible() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) widget->show();
  fitDistributions();
  column_->activate();
}

void ZelvoraSimulationPanelLayout::relayOut() {
  column_->invalidate();
  fitDistributions();
  column_->activate();
}

void ZelvoraSimulationPanelLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitDistributions();
}

void ZelvoraSimulationPanelLayout::fitDistributions() {
  QWidget* distributions = sections_[std::size_t(Section::distributions)];
  const int room = scroll_->viewport()->height();
  if (room <= 0) return;
  // The column's height with the section at its full height, less the section's.
  distributions->setMaximumHeight(QWIDGETSIZE_MAX);
  const int others = column_->sizeHint().height() - distributions->sizeHint().height();
  distributions->setMaximumHeight(std::max(room - others, leastDistributionsHeight));
}

ZelvoraSimulationUnavailableContent::ZelvoraSimulationUnavailableContent(QWidget* back, QWidget* parent)
    : QWidget(parent), back_(back) {
  setAccessibleName("Simulator unavailable");
  auto* inner = new QWidget;
  inner->setMaximumWidth(560);
  auto* stack = new QVBoxLayout(inner);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(24);
  auto* text = new ZelvoraWorkspaceTextLine(message, {20, QFont::Bold, std::nullopt, std::nullopt, "Helvetica"});
  text->setWordWrap(true);
  text->setCentresLines(true);
  stack->addWidget(text, 0, Qt::AlignHCenter);
  back_->setFixedWidth(180);
  stack->addWidget(back_, 0, Qt::AlignHCenter);

  // Centred between stretches rather than by alignment: an aligned column is given the height its
  // contents take at the whole width (the message on one line), not at its own.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(inner, 1000);
  row->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);
}

} // namespace zelvora
