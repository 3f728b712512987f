/*
 * Stacks a top row over a bar, all from caller-made widgets. The row gives its spare width to the
 * scroll area holding the vector and leaves the total its own width; equal bottom margins of 16
 * keep the two on one line.
 */
#include "ChainPanels/ZelvoraStartingDistributionFooter.hpp"

#include "ChainPanels/ChainPanelText.hpp"
#include "Kit/ZelvoraClearScrollArea.hpp"

#include <QBoxLayout>
#include <QScrollArea>

ZelvoraStartingDistributionFooter::ZelvoraStartingDistributionFooter(const std::function<QWidget*()>& vector,
                                                                     const std::function<QWidget*()>& total,
                                                                     const std::function<QWidget*()>& bar, QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* column = ChainPanelText::column(this, 0);
  auto* top = new QWidget;
  QBoxLayout* row = ChainPanelText::row(top, 20);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(64);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* padded = new QWidget;
  QBoxLayout* paddedLayout = ChainPanelText::row(padded, 0);
  paddedLayout->setContentsMargins(0, 0, 0, 16);
  // The vector keeps its own width, from the scroll view's left, and scrolls when it is wider:
  // stretched to the viewport, the row would spread its pieces over the whole footer.
  QWidget* shown = vector();
  // A fixed horizontal policy holds the vector to its size hint, while its vertical policy stays
  // as the caller set it.
  shown->setSizePolicy(QSizePolicy::Fixed, shown->sizePolicy().verticalPolicy());
  paddedLayout->addWidget(shown, 0, Qt::AlignBottom | Qt::AlignLeft);
  ZelvoraClearScrollArea::setContent(*scroll, padded);
  // Lets the padded holder fill the viewport, which gives the bottom alignment height to work in.
  scroll->setWidgetResizable(true);
  row->addWidget(scroll, 1, Qt::AlignBottom);
  auto* totalHolder = new QWidget;
  QBoxLayout* totalLayout = ChainPanelText::row(totalHolder, 0);
  totalLayout->setContentsMargins(0, 0, 0, 16);
  totalLayout->addWidget(total());
  row->addWidget(totalHolder, 0, Qt::AlignBottom);
  column->addWidget(top);
  // The bar's widget starts 4 above the visible strip, so a gap of 8 here leaves 12 to the strip
  // itself.
  column->addSpacing(12 - barOverhang);
  QWidget* massBar = bar();
  massBar->setFixedHeight(barHeight + 2 * barOverhang);
  column->addWidget(massBar);
}
