/*
 * Puts two widgets built by the caller's `choice` callback into one column; what happens when one
 * is chosen is left to that callback.
 */
#include "ChainPanels/MarkovChainRepairOptions.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>

MarkovChainRepairOptions::MarkovChainRepairOptions(const Choice& choice, QWidget* parent) : QWidget(parent) {
  QBoxLayout* layout = ChainPanelText::column(this, 10);
  layout->addWidget(choice("Set outgoing edges uniform", "uniform"), 0, Qt::AlignHCenter);
  layout->addWidget(choice("Put remaining mass into self-loop", "self-loop"), 0, Qt::AlignHCenter);
}
