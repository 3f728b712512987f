/*
 * Connects the shared view-preferences base to the chain tools: stored text and colours are read
 * through two callbacks into the tools, and each setter hands the base one snapshot field to
 * change, either checked against a list or already normalised.
 */
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

#include <utility>

namespace zelvora {

using Snapshot = ChainWorkspaceViewPreferencesSnapshot;

// The base is built before tools_, so both callbacks capture their own shared copy of the pointer;
// the move into tools_ comes last and leaves those copies intact.
ChainWorkspaceViewPreferences::ChainWorkspaceViewPreferences(std::shared_ptr<ChainWorkspaceTools> tools, QSettings& defaults,
                                                             std::string storageKey, std::optional<Snapshot> restored)
    : WorkspaceViewPreferences(
          defaults, std::move(storageKey), std::move(restored),
          [tools](const std::optional<std::string>& text) { return tools->viewPreferencesSnapshot(text); },
          [tools](const std::string& text) { return tools->viewColor(text); }),
      tools_(std::move(tools)) {}

void ChainWorkspaceViewPreferences::setProbabilityDisplay(const std::string& value) {
  updateIfAllowed(value, {"fraction", "decimal", "hide"}, &Snapshot::probabilityDisplay);
}

// Normalising first means odd input still changes the setting: " Hide " stores "hide" and "none"
// stores "show".
void ChainWorkspaceViewPreferences::setSelfLoopDisplay(const std::string& value) {
  const std::string display = tools_->normalizedSelfLoopDisplay(value);
  update([&display](Snapshot& snapshot) { snapshot.selfLoopDisplay = display; });
}

void ChainWorkspaceViewPreferences::setPolarEdgeCurveStrength(double value) {
  const double strength = tools_->normalizedCurveStrength(value);
  update([strength](Snapshot& snapshot) { snapshot.polarEdgeCurveStrength = strength; });
}

void ChainWorkspaceViewPreferences::setCanvasFrame(const std::string& value) { updateIfAllowed(value, {"on", "off"}, &Snapshot::canvasFrame); }

void ChainWorkspaceViewPreferences::setAutoFit(const std::string& value) { updateIfAllowed(value, {"on", "off"}, &Snapshot::autoFit); }

} // namespace zelvora
