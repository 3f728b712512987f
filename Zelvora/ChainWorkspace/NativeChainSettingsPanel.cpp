/*
 * Fills a settings menu from the view preferences, the coordinate controller and the document, and
 * sends each edit back to its owner or to one of the given functions. No edit touches the menu
 * directly: an announcement from any of the three sources queues a turn, and refresh() reads every
 * value again. The preferences and coordinates are raw pointers that must outlive the panel, while
 * the document is held weakly and may go first. Whether there is a menu is settled once, in the
 * constructor.
 */
#include "ChainWorkspace/NativeChainSettingsPanel.hpp"

#include "Controls/WorkspaceSettingsMenu.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

#include <QVBoxLayout>

#include <exception>

NativeChainSettingsPanel::NativeChainSettingsPanel(Sources sources, QWidget* parent) : QWidget(parent), sources_(std::move(sources)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setFixedWidth(fixedWidth);
  const std::optional<WorkspaceCanvasSettings> shown = settings(sources_);
  if (shown) {
    zelvora::ChainWorkspaceViewPreferences* preferences = sources_.preferences;
    zelvora::ChainWorkspaceCoordinateController* coordinates = sources_.coordinates;
    const std::weak_ptr<zelvora::ChainWorkspaceDocument> document = sources_.document;
    WorkspaceSettingsMenu::Callbacks callbacks;
    callbacks.onAngularDivisionsChange = [coordinates](std::int64_t count, bool isFirstEdit) {
      coordinates->setAngularDivisions(count, isFirstEdit);
    };
    callbacks.onPolarAxisChange = [coordinates](const QString& axis) { coordinates->setPolarAxis(axis.toStdString()); };
    // The setter can throw. The error goes to the document if it still exists and is dropped
    // otherwise; either way it does not leave the slider's callback.
    callbacks.onCurveStrengthChange = [preferences, document](double strength) {
      try {
        preferences->setPolarEdgeCurveStrength(strength);
      } catch (const std::exception& error) {
        if (const auto owner = document.lock()) owner->reportError(error);
      }
    };
    callbacks.onCurveEditingChange = [this](bool editing) {
      if (sources_.setPreferencesEditing) sources_.setPreferencesEditing(editing);
    };
    callbacks.onCanvasFrameChange = [this](const QString& value) {
      if (sources_.setCanvasFrame) sources_.setCanvasFrame(value.toStdString());
    };
    callbacks.onAutoFitChange = [this](const QString& value) {
      if (sources_.setAutoFit) sources_.setAutoFit(value.toStdString());
    };
    callbacks.onClose = [this] {
      if (sources_.close) sources_.close();
    };
    menu_ = new WorkspaceSettingsMenu(*shown, std::move(callbacks));
    layout->addWidget(menu_);
    // All the subscriptions schedule the same turn. Since refresh() reads every source again, it
    // does not matter which one changed.
    preferenceChanges_ = preferences->objectWillChange().add([this] { redraw_.schedule(); });
    coordinateChanges_ = coordinates->objectWillChange().add([this] { redraw_.schedule(); });
    if (const auto owner = document.lock()) documentChanges_ = owner->objectWillChange().add([this] { redraw_.schedule(); });
  }
}

std::optional<WorkspaceCanvasSettings> NativeChainSettingsPanel::settings(const Sources& sources) {
  if (sources.preferences == nullptr || sources.coordinates == nullptr) return std::nullopt;
  const zelvora::ChainWorkspaceViewPreferencesSnapshot& preferences = *sources.preferences->snapshot();
  WorkspaceCanvasSettings settings;
  settings.angularDivisions = sources.coordinates->angularDivisions();
  settings.polarAxis = QString::fromStdString(sources.coordinates->polarAxis());
  const auto document = sources.document.lock();
  // A document that is gone reads as not polar; the other values do not depend on it.
  settings.isPolar = document && document->state()->graph->grid == "polar";
  settings.curveStrength = preferences.polarEdgeCurveStrength;
  settings.canvasFrame = QString::fromStdString(preferences.canvasFrame);
  settings.autoFit = QString::fromStdString(preferences.autoFit);
  return settings;
}

void NativeChainSettingsPanel::refresh() {
  // There is no menu when the constructor found no preferences or no coordinates, and also once
  // the menu has been deleted.
  if (menu_ == nullptr) return;
  if (const std::optional<WorkspaceCanvasSettings> shown = settings(sources_)) menu_->setSettings(*shown);
}
