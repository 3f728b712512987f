/*
 * Calls each factory once, during construction, and sets the two widgets they return in a single
 * row; neither callback is kept afterwards.
 */
#include "ChainPanels/MarkovChainMatrixControls.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>

MarkovChainMatrixControls::MarkovChainMatrixControls(const std::function<QWidget*()>& settings,
                                                     const std::function<QWidget*()>& calculate, QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* layout = ChainPanelText::row(this, 0);
  layout->setContentsMargins(20, 0, 20, 14);
  layout->addWidget(settings(), 0, Qt::AlignVCenter);
  // With MinimumExpanding the 24 is a floor, not a fixed gap: the spacer can't shrink below it and
  // takes up spare width between the two groups.
  layout->addSpacerItem(new QSpacerItem(24, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
  layout->addWidget(calculate(), 0, Qt::AlignVCenter);
}
