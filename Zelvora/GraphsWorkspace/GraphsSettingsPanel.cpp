/*
 * Connects the shared settings menu to the graphs document and its preferences. Edits leave the
 * menu through callbacks: grid divisions and axis go to the document, while curve strength, canvas
 * frame and auto-fit go to the preferences. Changes of either come back through two subscriptions
 * that schedule redraw_, and refresh() reads the settings anew and hands them to the existing
 * menu.
 */
#include "GraphsWorkspace/GraphsSettingsPanel.hpp"

#include <QVBoxLayout>

#include <exception>

#include "Controls/WorkspaceSettingsMenu.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"

namespace {

// Runs a preference change while the model and its preferences exist; its error goes to the document.
void changePreferences(const std::weak_ptr<GraphsWorkspaceModel>& weak, const std::function<void(zelvora::GraphsPreferences&)>& change) {
  // The locked pointer keeps the model alive until the change and any error report are done.
  const auto model = weak.lock();
  if (!model || model->preferences() == nullptr) return;
  try {
    change(*model->preferences());
  } catch (const std::exception& error) {
    model->document().reportError(error);
  }
}

}  // namespace

GraphsSettingsPanel::GraphsSettingsPanel(std::shared_ptr<GraphsWorkspaceModel> model, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setFixedWidth(fixedWidth);
  const std::optional<WorkspaceCanvasSettings> shown = settings(*model);
  // Without preferences the panel stays empty: it gets no menu and no subscriptions. Past this
  // point preferences() is known to be non-null, which the subscription below relies on.
  if (!shown) return;
  const std::weak_ptr<GraphsWorkspaceModel> weak = model;
  WorkspaceSettingsMenu::Callbacks callbacks;
  callbacks.onAngularDivisionsChange = [weak](std::int64_t count, bool isFirstEdit) {
    if (const auto model = weak.lock()) model->document().setAngularDivisions(count, isFirstEdit);
  };
  callbacks.onPolarAxisChange = [weak](const QString& axis) {
    if (const auto model = weak.lock()) model->document().setPolarAxis(axis.toStdString());
  };
  callbacks.onCurveStrengthChange = [weak](double strength) {
    changePreferences(weak, [strength](zelvora::GraphsPreferences& preferences) { preferences.setCurveStrength(strength); });
  };
  // Brackets a run of curve strength changes. The start announces a continuous change to the
  // preferences before the document enters curvature editing, and the end persists the result.
  // Editing is switched off before persist(), so a failed save, reported to the document, can't
  // leave the document in editing mode.
  callbacks.onCurveEditingChange = [weak](bool editing) {
    const auto model = weak.lock();
    if (!model || model->preferences() == nullptr) return;
    if (editing) {
      model->preferences()->beginContinuousChange();
      model->document().setCurvatureEditing(true);
    } else {
      model->document().setCurvatureEditing(false);
      changePreferences(weak, [](zelvora::GraphsPreferences& preferences) { preferences.persist(); });
    }
  };
  callbacks.onCanvasFrameChange = [weak](const QString& value) {
    changePreferences(weak, [value](zelvora::GraphsPreferences& preferences) { preferences.setCanvasFrame(value.toStdString()); });
  };
  callbacks.onAutoFitChange = [weak](const QString& value) {
    changePreferences(weak, [value](zelvora::GraphsPreferences& preferences) { preferences.setAutoFit(value.toStdString()); });
  };
  callbacks.onClose = std::move(onClose);
  menu_ = new WorkspaceSettingsMenu(*shown, std::move(callbacks));
  layout->addWidget(menu_);
  preferenceChanges_ = model->preferences()->objectWillChange().add([this] { redraw_.schedule(); });
  documentChanges_ = model->documentContent().objectWillChange().add([this] { redraw_.schedule(); });
}

// Combines two sources. Divisions and axis are the document's preferred values, read even when the
// grid isn't polar; isPolar comes from the graph itself and is true only for the exact text
// "polar". Nothing is returned without preferences.
std::optional<WorkspaceCanvasSettings> GraphsSettingsPanel::settings(const GraphsWorkspaceModel& model) {
  if (model.preferences() == nullptr) return std::nullopt;
  const zelvora::GraphsPreferencesSnapshot& preferences = *model.preferences()->snapshot();
  const zelvora::GraphsDocument::State& state = *model.document().state();
  WorkspaceCanvasSettings settings;
  settings.angularDivisions = state.angularDivisionsPreference;
  settings.polarAxis = QString::fromStdString(state.polarAxisPreference);
  settings.isPolar = state.graph.grid == "polar";
  settings.curveStrength = preferences.polarEdgeCurveStrength;
  settings.canvasFrame = QString::fromStdString(preferences.canvasFrame);
  settings.autoFit = QString::fromStdString(preferences.autoFit);
  return settings;
}

// Updates the menu in place rather than rebuilding it, so its controls survive a change they
// caused themselves. If the model or its preferences are gone, the last shown values stay.
void GraphsSettingsPanel::refresh() {
  const auto model = model_.lock();
  if (menu_ == nullptr || !model) return;
  if (const std::optional<WorkspaceCanvasSettings> shown = settings(*model)) menu_->setSettings(*shown);
}
