#pragma once
// The graph settings panel of the chain canvas: the workspace settings menu filled from the
// chain's view preferences, its coordinate controller and its document, 286 points wide, each
// change wired back to them. Without preferences or a coordinate controller the panel is empty.
// It follows all three on a queued turn after each change they announce; the typed angle count
// survives the refresh.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "Controls/WorkspaceCanvasSettings.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

#include "Controls/WorkspaceSettingsMenu.hpp"

namespace zelvora {
class ChainWorkspaceCoordinateController;
class ChainWorkspaceDocument;
class ChainWorkspaceViewPreferences;
}  // namespace zelvora

class NativeChainSettingsPanel : public QWidget {
 public:
  static constexpr int fixedWidth = 286;

  // What the panel reads and where its changes go. The workspace model keeps the three objects
  // alive for as long as the panel is shown.
  struct Sources {
    zelvora::ChainWorkspaceViewPreferences* preferences = nullptr;
    zelvora::ChainWorkspaceCoordinateController* coordinates = nullptr;
    std::weak_ptr<zelvora::ChainWorkspaceDocument> document;
    // Defers persisting the preferences while the curvature slider is dragged.
    std::function<void(bool)> setPreferencesEditing;
    std::function<void(const std::string&)> setCanvasFrame;
    std::function<void(const std::string&)> setAutoFit;
    // Closes the settings tool.
    std::function<void()> close;
  };

  explicit NativeChainSettingsPanel(Sources sources, QWidget* parent = nullptr);

  // The settings now shown; nothing without preferences or coordinates.
  static std::optional<WorkspaceCanvasSettings> settings(const Sources& sources);
  WorkspaceSettingsMenu* menu() const { return menu_; }
  void refresh();

 private:
  Sources sources_;
  zelvora::Subscription documentChanges_;
  zelvora::Subscription preferenceChanges_;
  zelvora::Subscription coordinateChanges_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  QPointer<WorkspaceSettingsMenu> menu_;
};
