#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QSettings>

#include "Workspace/ChainWorkspaceTools.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"
#include "Workspace/WorkspaceViewPreferences.hpp"

namespace zelvora {

// The chain workspace's view preferences, stored under "chain-generator-live-view-prefs-v1" and
// read, like its colours, through the window's tools. The display and frame setters store only
// allowed values and ignore anything else silently; the self-loop display and curve strength are
// normalised instead. Main thread only.
class ChainWorkspaceViewPreferences : public WorkspaceViewPreferences<ChainWorkspaceViewPreferencesSnapshot> {
public:
  static constexpr std::string_view storageKey = "chain-generator-live-view-prefs-v1";

  // Never fails: the stored text is read tolerantly.
  ChainWorkspaceViewPreferences(std::shared_ptr<ChainWorkspaceTools> tools, QSettings& defaults,
                                std::string storageKey = std::string(ChainWorkspaceViewPreferences::storageKey),
                                std::optional<ChainWorkspaceViewPreferencesSnapshot> restored = std::nullopt);

  const std::shared_ptr<ChainWorkspaceTools>& tools() const { return tools_; }

  // "fraction", "decimal" or "hide".
  void setProbabilityDisplay(const std::string& value);
  // Trimmed and lower-cased; anything but "show", "dim" or "hide" stores "show".
  void setSelfLoopDisplay(const std::string& value);
  // Limited to 0 to 1; a value that is not finite stores 0.55.
  void setPolarEdgeCurveStrength(double value);
  // "on" or "off".
  void setCanvasFrame(const std::string& value);
  // "on" or "off".
  void setAutoFit(const std::string& value);

private:
  std::shared_ptr<ChainWorkspaceTools> tools_;
};

} // namespace zelvora
