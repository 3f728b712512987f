/*
 * Fills one column with either the caller's formula or a caption over the joined names. `formula`
 * is called only when `isBatch` is false, and the node names are then unused.
 */
#include "ChainPanels/MarkovChainRepairSummary.hpp"

#include "ChainPanels/ChainPanelText.hpp"

#include <QBoxLayout>
#include <QLabel>

MarkovChainRepairSummary::MarkovChainRepairSummary(const QStringList& nodeNames, bool isBatch,
                                                   const std::function<QWidget*()>& formula, QWidget* parent)
    : QWidget(parent) {
  QBoxLayout* layout = ChainPanelText::column(this, 10);
  if (!isBatch) {
    layout->addWidget(formula());
    return;
  }
  layout->addWidget(ChainPanelText::label("Current red nodes", std::nullopt, ZelvoraPalette::muted()));
  layout->addWidget(ChainPanelText::label(nodeNames.join("  "), ZelvoraPalette::font(16, QFont::Bold), ZelvoraPalette::accent(), true));
}
