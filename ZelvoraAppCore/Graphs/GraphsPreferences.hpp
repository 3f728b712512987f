#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QSettings>

#include "Graphs/GraphsPreferencesSnapshot.hpp"
#include "Workspace/WorkspaceViewPreferences.hpp"

namespace zelvora {

// The graphs workspace's view preferences, stored under "graphs-generator-live-view-prefs-v1".
// Setters store only allowed values; anything else is ignored silently. Main thread only.
class GraphsPreferences final : public WorkspaceViewPreferences<GraphsPreferencesSnapshot> {
public:
  static constexpr std::string_view storageKey = "graphs-generator-live-view-prefs-v1";

  // Never fails: the stored text is read tolerantly.
  explicit GraphsPreferences(QSettings& defaults, std::string storageKey = std::string(GraphsPreferences::storageKey),
                             std::optional<GraphsPreferencesSnapshot> restored = std::nullopt);

  // The tolerant reading of the text stored in the user defaults: every bad or missing field
  // falls back to its default. Never fails.
  static GraphsPreferencesSnapshot decode(const std::optional<std::string>& text);

  // "show" or "hide".
  void setEdgeLabelDisplay(const std::string& value);
  // "show", "dim" or "hide".
  void setSelfLoopDisplay(const std::string& value);
  // Limited to 0 to 1; a value that is not finite stores 0.55.
  void setCurveStrength(double value);
  // "on" or "off".
  void setCanvasFrame(const std::string& value);
  // "on" or "off".
  void setAutoFit(const std::string& value);
};

} // namespace zelvora
