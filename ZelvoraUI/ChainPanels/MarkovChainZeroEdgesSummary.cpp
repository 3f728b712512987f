/*
 * Builds a muted caption over one label that holds all the names; the text is set at construction,
 * so a changed list of edges needs a new widget.
 */
#include "ChainPanels/MarkovChainZeroEdgesSummary.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>
#include <QLabel>

MarkovChainZeroEdgesSummary::MarkovChainZeroEdgesSummary(const QStringList& labels, QWidget* parent) : QWidget(parent) {
  QBoxLayout* layout = ChainPanelText::column(this, 20);
  layout->addWidget(ChainPanelText::label("Current zero probability edges", std::nullopt, ZelvoraPalette::muted()));
  layout->addWidget(ChainPanelText::label(labels.join("  "), ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::accent(), true));
}
