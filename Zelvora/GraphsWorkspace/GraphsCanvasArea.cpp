/*
 * Layers a canvas, a summary and a toolbar in one widget and turns toolbar actions into changes on
 * the workspace model. A change notice from the model schedules redraw_, and follow copies the
 * model's current state into the toolbar. The action callbacks hold the model weakly, so once it
 * is gone they do nothing or supply an empty widget.
 */
#include "GraphsWorkspace/GraphsCanvasArea.hpp"

#include <QResizeEvent>

#include <exception>

#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Controls/WorkspaceColorsView.hpp"
#include "GraphsWorkspace/GraphsCanvasSummary.hpp"
#include "GraphsWorkspace/GraphsCanvasToolbar.hpp"
#include "GraphsWorkspace/GraphsRapidEdgeMenu.hpp"
#include "GraphsWorkspace/GraphsSettingsPanel.hpp"
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

namespace {

GraphsCanvasToolbar::State stateOf(const GraphsWorkspaceModel& model) {
  GraphsCanvasToolbar::State state;
  // With no tool open, toolID keeps its default value.
  if (const auto& tool = *model.tool()) state.toolID = std::string(tool->rawValue());
  state.rapidEdgeOpen = *model.interactions().rapidOpen();
  return state;
}

}  // namespace

GraphsCanvasArea::GraphsCanvasArea(std::shared_ptr<GraphsWorkspaceModel> model, ZelvoraTextBinding themePreference, QWidget* parent,
                                   std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent), model_(model) {
  summary_ = new GraphsCanvasSummary(model, this);
  workspaceSwitchItem(summary_, "canvas-summary", WorkspaceSwitchInk::content);

  const std::weak_ptr<GraphsWorkspaceModel> weak = model;
  // Builds a callback that stores the given route in the model when it is called; std::nullopt
  // closes the open tool.
  const auto route = [weak](std::optional<GraphsToolRoute> tool) {
    return [weak, tool] {
      if (const auto model = weak.lock()) model->tool() = tool;
    };
  };
  GraphsCanvasToolbar::Actions actions;
  actions.clear = route(GraphsToolRoute::clear);
  actions.exportGraph = route(GraphsToolRoute::export_);
  actions.builder = route(GraphsToolRoute::builder);
  actions.calculate = route(GraphsToolRoute::calculate);
  actions.openSettings = route(GraphsToolRoute::settings);
  actions.openColors = route(GraphsToolRoute::colors);
  actions.closeTool = route(std::nullopt);
  actions.fit = [weak] {
    if (const auto model = weak.lock()) model->document().requestFit();
  };
  actions.openRapidEdge = [weak] {
    if (const auto model = weak.lock()) model->interactions().openRapidEdge();
  };
  actions.settingsPanel = [weak, close = actions.closeTool]() -> QWidget* {
    const auto model = weak.lock();
    // The panel callbacks return a plain widget, not null, when there is nothing to show.
    if (!model || model->preferences() == nullptr) return new QWidget;
    return new GraphsSettingsPanel(model, close);
  };
  actions.colorsPanel = [this, weak, close = actions.closeTool]() -> QWidget* {
    const auto model = weak.lock();
    if (!model || model->preferences() == nullptr) return new QWidget;
    // The appearance is read each time a panel is built, so the base style matches the one in use
    // at that moment.
    const NativeChainCanvasStyle& base = zelvoraIsDarkAppearance(this) ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
    return new WorkspaceColorsView<zelvora::GraphsPreferencesSnapshot>(*model->preferences(), base, close, [weak](std::exception_ptr error) {
      const auto model = weak.lock();
      // A null exception_ptr must not reach std::rethrow_exception, whose behaviour is then
      // undefined. Rethrowing is how the stored error is turned back into a std::exception to
      // report.
      if (!model || !error) return;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& failure) {
        model->document().reportError(failure);
      }
    });
  };
  actions.rapidEdgePanel = [weak]() -> QWidget* {
    const auto model = weak.lock();
    if (!model) return new QWidget;
    const std::weak_ptr<GraphsInteractionController> interactions = model->interactionsPointer();
    return new GraphsRapidEdgeMenu(model->documentContent(), model->interactionsPointer(), [interactions] {
      if (const auto controller = interactions.lock()) controller->closeRapidEdge();
    });
  };
  actions.themePreference = std::move(themePreference);
  toolbar_ = new GraphsCanvasToolbar(this, std::move(actions), stateOf(*model), std::move(clock));
  modelChanges_ = model->objectWillChange().add([this] { redraw_.schedule(); });
  layOutLayers();
}

// The subscription captures this and the model may outlive the widget, so it is cancelled before
// the members are destroyed.
GraphsCanvasArea::~GraphsCanvasArea() { modelChanges_.cancel(); }

void GraphsCanvasArea::setCanvas(QWidget* canvas) {
  canvas_ = canvas;
  // Null only clears the stored pointer; layOutLayers then skips the canvas.
  if (canvas == nullptr) return;
  canvas->setParent(this);
  workspaceSwitchItem(canvas, "canvas-scene", WorkspaceSwitchInk::content);
  // Placed beneath its siblings so that it does not cover the summary. The show() after it is
  // needed because setParent hides a widget.
  canvas->lower();
  canvas->show();
  layOutLayers();
}

void GraphsCanvasArea::follow() {
  if (const auto model = model_.lock()) toolbar_->setState(stateOf(*model));
}

void GraphsCanvasArea::layOutLayers() {
  // The canvas fills the area and the summary floats over it: at 800 by 600 the canvas gets 0, 0,
  // 800, 600 and the summary keeps its own size at 12, 12.
  if (canvas_) canvas_->setGeometry(rect());
  summary_->adjustSize();
  summary_->move(12, 12);
  summary_->raise();
  toolbar_->layOut();
}

void GraphsCanvasArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOutLayers();
}
