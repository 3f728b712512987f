/*
 * Fits the card into the space offered, at most 540 by 560 and 48 points short of it, then shares
 * its padded width equally between the columns.
 */
#include "Builders/WorkspaceBuilderShellMetrics.hpp"

#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include <algorithm>

double WorkspaceBuilderShellMetrics::cardWidth() const { return std::min(540.0, std::max(width - 48, 0.0)); }

double WorkspaceBuilderShellMetrics::cardHeight() const { return std::min(560.0, std::max(height - 48, 0.0)); }

double WorkspaceBuilderShellMetrics::columnWidth() const {
  const double inner = std::max(cardWidth() - 2 * ZelvoraWorkspaceToolPanelMetrics::padding, 0.0);
  return std::max((inner - columnGap * (columns() - 1)) / columns(), 0.0);
}
