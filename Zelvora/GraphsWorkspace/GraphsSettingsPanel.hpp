#pragma once
// The graph settings panel of the graphs canvas: the workspace settings menu filled from the
// graphs view preferences and the document, 286 points wide, each change wired back to them.
// Without preferences the panel is empty. It follows both on a later turn after each change.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "Controls/WorkspaceCanvasSettings.hpp"
#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class GraphsWorkspaceModel;

class GraphsSettingsPanel : public QWidget {
 public:
  static constexpr int fixedWidth = 286;

  GraphsSettingsPanel(std::shared_ptr<GraphsWorkspaceModel> model, std::function<void()> onClose, QWidget* parent = nullptr);

  // The settings now shown; nothing without preferences.
  static std::optional<WorkspaceCanvasSettings> settings(const GraphsWorkspaceModel& model);
  WorkspaceSettingsMenu* menu() const { return menu_; }
  void refresh();

 private:
  std::weak_ptr<GraphsWorkspaceModel> model_;
  zelvora::Subscription documentChanges_;
  zelvora::Subscription preferenceChanges_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  QPointer<WorkspaceSettingsMenu> menu_;
};
