/*
 * Calls each factory once and lines the results up in a row; the stretch ahead of them takes the
 * spare width and pushes both to the trailing edge.
 */
#include "ChainPanels/MarkovChainToolActions.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>

MarkovChainToolActions::MarkovChainToolActions(const std::function<QWidget*()>& primary, const std::function<QWidget*()>& cancel,
                                               QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* layout = ChainPanelText::row(this, 10);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->addStretch(1);
  layout->addWidget(primary(), 0, Qt::AlignVCenter);
  layout->addWidget(cancel(), 0, Qt::AlignVCenter);
}
