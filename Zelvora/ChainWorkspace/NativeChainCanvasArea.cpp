/*
 * Rebuilds the canvas column from the workspace model in one pass: announcements from the model
 * and its document schedule redraw_, whose turn runs refresh(), and that switches to the current
 * document, configures or replaces the canvas, updates the inspector and then sets the toolbar.
 * Actions travel the other way through closures that hold the model weakly and lock it when they
 * run. Paint events of the canvas, seen through an event filter, record which chain revision is on
 * screen, and a frame link compares that with the document to release the callbacks waiting in
 * whenDrawn().
 */
#include "ChainWorkspace/NativeChainCanvasArea.hpp"

#include <algorithm>


#include "Canvas/CanvasPositionedInspector.hpp"
#include "ChainPanels/ChainRapidEdgePanel.hpp"
#include "ChainWorkspace/ChainCanvasHost.hpp"
#include "ChainWorkspace/NativeChainCanvasCallbacks.hpp"
#include "ChainWorkspace/NativeChainCanvasWiring.hpp"
#include "ChainWorkspace/NativeChainInspector.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

#include <QEvent>
#include "ChainWorkspace/NativeChainCanvasSummary.hpp"
#include "View/CanvasSceneView.hpp"
#include "ChainWorkspace/NativeChainCanvasToolbar.hpp"
#include "ChainWorkspace/NativeChainSettingsPanel.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Controls/WorkspaceColorsView.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

NativeChainCanvasArea::NativeChainCanvasArea(std::weak_ptr<NativeChainWorkspaceModel> model, Options options, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
  // Every action reads the model when it runs.
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  // Wraps an action so that it holds the model only weakly: a button pressed after the model is
  // gone does nothing, and the toolbar does not keep the model alive.
  const auto onModel = [weak](std::function<void(NativeChainWorkspaceModel&)> action) {
    return [weak, action = std::move(action)] {
      if (const auto model = weak.lock()) action(*model);
    };
  };
  // Also skips the action while the model has no document, so the actions can take the document by
  // reference.
  const auto onDocument = [weak](std::function<void(NativeChainWorkspaceModel&, zelvora::ChainWorkspaceDocument&)> action) {
    return [weak, action = std::move(action)] {
      if (const auto model = weak.lock())
        if (const auto& document = *model->document()) action(*model, *document);
    };
  };

  NativeChainCanvasToolbar::Actions actions;
  actions.clear = onModel([](NativeChainWorkspaceModel& model) { model.clearConfirmation() = true; });
  actions.exportChain = onModel([](NativeChainWorkspaceModel& model) { model.openExport(); });
  actions.fit = onDocument([](NativeChainWorkspaceModel&, zelvora::ChainWorkspaceDocument& document) { document.requestFit(); });
  actions.openSettings = onModel([](NativeChainWorkspaceModel& model) { model.setTool(NativeChainToolRoute::settings()); });
  actions.openColors = onModel([](NativeChainWorkspaceModel& model) { model.setTool(NativeChainToolRoute::colors()); });
  actions.closeTool = onModel([](NativeChainWorkspaceModel& model) { model.setTool(std::nullopt); });
  actions.builder = onModel([](NativeChainWorkspaceModel& model) { model.builderVisible() = true; });
  actions.dynamics = onModel([](NativeChainWorkspaceModel& model) { model.openDynamics(); });
  actions.simulate = onModel([](NativeChainWorkspaceModel& model) { model.openSimulator(true); });
  actions.analyze = onModel([](NativeChainWorkspaceModel& model) { model.openAnalysis(); });
  actions.matrix = onModel([](NativeChainWorkspaceModel& model) { model.setTool(NativeChainToolRoute::matrix()); });
  // Rapid Edge starts with nothing selected and no edge pending.
  actions.openRapidEdge = onDocument([](NativeChainWorkspaceModel& model, zelvora::ChainWorkspaceDocument& document) {
    model.clearSelection();
    document.openRapidEdge();
  });
  // Reads the model when the panel is made, not when the toolbar is. Without a model it hands back
  // an empty widget, so the caller gets something to place in either case.
  actions.settingsPanel = [weak]() -> QWidget* {
    const auto model = weak.lock();
    if (!model) return new QWidget;
    NativeChainSettingsPanel::Sources sources;
    sources.preferences = model->preferences()->get();
    sources.coordinates = model->coordinates()->get();
    sources.document = *model->document();
    sources.setPreferencesEditing = [weak](bool editing) {
      if (const auto owner = weak.lock()) owner->setPreferencesEditing(editing);
    };
    sources.setCanvasFrame = [weak](const std::string& value) {
      if (const auto owner = weak.lock()) owner->setCanvasFrame(value);
    };
    sources.setAutoFit = [weak](const std::string& value) {
      if (const auto owner = weak.lock()) owner->setAutoFit(value);
    };
    sources.close = [weak] {
      if (const auto owner = weak.lock()) owner->setTool(std::nullopt);
    };
    return new NativeChainSettingsPanel(std::move(sources));
  };
  actions.colorsPanel = [weak]() -> QWidget* {
    const auto model = weak.lock();
    // The preferences are checked as well as the model because they are dereferenced twice below.
    if (!model || !*model->preferences()) return new QWidget;
    return new WorkspaceColorsView<zelvora::ChainWorkspaceViewPreferencesSnapshot>(
        **model->preferences(), *model->underlyingDarkTheme() ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light(),
        [weak] {
          if (const auto owner = weak.lock()) owner->setTool(std::nullopt);
        },
        [weak](std::exception_ptr error) {
          // The failure arrives as an exception_ptr, which has no message to read, so it is
          // rethrown and caught here to reach the document's reportError(). Without a document it
          // is dropped.
          const auto owner = weak.lock();
          if (!owner || !*owner->document()) return;
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& failure) {
            (*owner->document())->reportError(failure);
          }
        });
  };
  actions.rapidEdgePanel = [weak]() -> QWidget* {
    const auto model = weak.lock();
    if (!model || !*model->document()) return new QWidget;
    return new ChainRapidEdgePanel(*model->document());
  };
  actions.themePreference = options_.themePreference;
  actions.themePickerVisible = options_.themePickerVisible;
  actions.onActionsWidthChange = options_.onActionsWidthChange;
  toolbar_ = new NativeChainCanvasToolbar(this, std::move(actions), {}, options_.clock);

  if (const auto owner = model_.lock()) modelChanges_ = owner->objectWillChange().add([this] { redraw_.schedule(); });
  // Runs the first refresh directly, so it has to come after toolbar_ is made: refresh() uses the
  // toolbar without a null check.
  redraw_.runNow();
}

// Both subscriptions call redraw_ through a bare `this`, so they are cancelled before anything is
// torn down. The inspector's holder is deleted here while this class's members still exist; when
// there is none the QPointer is null and the delete does nothing.
NativeChainCanvasArea::~NativeChainCanvasArea() {
  modelChanges_.cancel();
  documentChanges_.cancel();
  delete positioned_;
}

ChainCanvasHost* NativeChainCanvasArea::canvasHost() const { return host_; }

NativeChainCanvasSummary* NativeChainCanvasArea::summary() const { return summary_; }

// Builds a full configuration on every refresh, then either makes a host for the document or hands
// the configuration to the host already there. It returns early without a document, or when a host
// is needed before the area is visible and has a size; the hooks given to the model at the end are
// then left as they were.
void NativeChainCanvasArea::configureCanvas(NativeChainWorkspaceModel& model,
                                            const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document) {
  if (!document) return;
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  // Shared by several closures below, each of which keeps it alive. It holds the model only
  // weakly, so the canvas does not own the model through it.
  const auto callbacks = std::make_shared<NativeChainCanvasCallbacks>(weak);
  ChainCanvasHost::Configuration c;
  c.style = *model.canvasStyle();
  c.presentation = NativeChainCanvasWiring::presentation(model, *document->state());
  c.fitBounds = [callbacks](const ChainCanvasSnapshot& snapshot, CanvasSize size) {
    return callbacks->fitCanvasBounds(snapshot, QSizeF(size.width, size.height));
  };
  c.onNodeClick = [weak](const std::string& id) {
    if (const auto owner = weak.lock()) owner->handleNodeClick(id);
  };
  c.onEdgeClick = [weak](const std::string& id) {
    if (const auto owner = weak.lock()) owner->handleEdgeClick(id);
  };
  c.performance = model.performance();
  c.onViewReady = [weak](QWidget* view) {
    if (const auto owner = weak.lock()) owner->setCanvasView(view);
  };
  c.allowsNodeDragging = true;
  c.onBackgroundClick = [weak] {
    if (const auto owner = weak.lock()) owner->clearSelection();
  };
  c.interaction = NativeChainCanvasWiring::interaction(model, *document->state());
  c.onPlaceNode = [callbacks](ChainPoint point) { callbacks->placeNode(QPointF(point.x, point.y)); };
  c.onNodeKeyboardActivate = [callbacks](const std::string& id) { callbacks->activateNodeFromKeyboard(id); };
  // Answers false once the model is gone, and otherwise whatever the model's handler answers.
  c.onCanvasCommand = [weak](CanvasInputCommand command) {
    const auto owner = weak.lock();
    return owner && owner->handleCanvasCommand(command);
  };
  if (options_.history) c.history = options_.history();
  c.onNodeDragSelection = [callbacks](const std::string& id) { callbacks->selectDraggedNode(id); };
  c.allowsDrawingOverflow = false;
  // A host stays with the document it was made for: the same document only gets a new
  // configuration, another document gets a new host.
  if (!host_ || host_->document() != document) {
    // The canvas fits its first drawing to its size then: it is made once the area is laid out
    // and shown.
    if (!isVisible() || width() <= 0 || height() <= 0) return;
    delete host_;
    host_ = new ChainCanvasHost(document, std::move(c), this, options_.clock);
    // Lets eventFilter() see the canvas's paints, from which drawsDocument() learns what is on
    // screen. The filter sits on this host's canvas, so each new host needs it installed again.
    host_->view().canvas().installEventFilter(this);
    host_->setGeometry(rect());
    workspaceSwitchItem(host_, "canvas-scene", WorkspaceSwitchInk::content);
    // Goes beneath the summary and the toolbar, which are children of the same area.
    host_->lower();
    host_->show();
  } else {
    host_->setConfiguration(std::move(c));
  }
  // An Apply lays the new chain out on its worker at the viewport the canvas shows now.
  const QPointer<NativeChainCanvasArea> area(this);
  // These hooks may be called after the area is gone, so each tests a QPointer first. There is no
  // plan until the canvas has a viewport, and a preparation that arrives with no host is dropped.
  model.setCanvasAhead({.plan = [area]() -> std::optional<CanvasScenePreparation::Plan> {
                          if (!area || !area->host_ || !area->host_->view().viewport()) return std::nullopt;
                          return area->host_->renderer().scenePlan(*area->host_->view().viewport(),
                                                                   area->host_->configuration().allowsDrawingOverflow);
                        },
                        .take = [area](std::shared_ptr<CanvasScenePreparation> preparation) {
                          if (area && area->host_) area->host_->renderer().offerPreparation(std::move(preparation));
                        },
                        .whenDrawn = [area](std::function<void()> then) {
                          // With the area gone no paint will come, so the callback runs at once;
                          // dropping it would leave its caller waiting.
                          if (area) area->whenDrawn(std::move(then));
                          else if (then) then();
                        }});
}

// Queues the callback and lets a frame link call checkDrawn() until the queue is released. The
// callback does not run inside this call, even when the drawing is already on screen.
void NativeChainCanvasArea::whenDrawn(std::function<void()> then) {
  if (!then) return;
  // The wait is timed from the first callback put in an empty queue and later ones share its
  // deadline: one queued at 100 and another at 108 are both released by the first tick at or after
  // 110.
  if (drawnWaiters_.empty()) drawnWaitSince_ = options_.clock->mediaTime();
  drawnWaiters_.push_back(std::move(then));
  if (!drawnLink_) drawnLink_ = options_.clock->startLink([this](double) { checkDrawn(); });
}

bool NativeChainCanvasArea::drawsDocument() const {
  const auto document = document_.lock();
  // A canvas that is absent or hidden counts as drawn; otherwise its callbacks would sit until the
  // time limit runs out.
  if (!document || !host_ || !host_->isVisible() || !window()->isVisible()) return true;
  const std::optional<::SharedChainCanvasSnapshot> shown = document->sharedCanvasSnapshot();
  return !shown || shown->revision() == paintedRevision_;
}

void NativeChainCanvasArea::checkDrawn() {
  // A canvas whose drawing fails keeps the rest waiting no longer than this.
  constexpr double longestWait = 10;
  // An empty queue makes the tick do nothing, which covers ticks that come between taking the
  // callbacks and letting the link go.
  if (drawnWaiters_.empty() || (!drawsDocument() && options_.clock->mediaTime() - drawnWaitSince_ < longestWait)) return;
  // Takes the whole batch out of the member, so a callback queued from here on starts a new batch
  // with its own start time.
  std::vector<std::function<void()>> waiting = std::move(drawnWaiters_);
  drawnWaiters_.clear();
  // The link is let go, and the callbacks run, outside its tick.
  QMetaObject::invokeMethod(
      this,
      [this, waiting = std::move(waiting)] {
        // A callback queued since the batch was taken still needs the link, so the link is kept
        // then. The reset comes before the batch runs: a callback that calls whenDrawn() again
        // then starts a new link, which a later reset would have destroyed.
        if (drawnWaiters_.empty()) drawnLink_.reset();
        for (const std::function<void()>& then : waiting) then();
      },
      Qt::QueuedConnection);
}

bool NativeChainCanvasArea::eventFilter(QObject* watched, QEvent* event) {
  // Noted as the paint begins: what the canvas shows then is what this frame puts on screen.
  if (event->type() == QEvent::Paint && host_ && watched == &host_->view().canvas()) {
    const std::optional<SharedChainCanvasSnapshot>& graph = host_->view().graph();
    const auto document = document_.lock();
    const std::optional<::SharedChainCanvasSnapshot> shown = document ? document->sharedCanvasSnapshot() : std::nullopt;
    // The revision is noted only if the view holds the document's latest chain and the canvas is
    // showing its drawing, not an earlier picture. Otherwise paintedRevision_ keeps its value and
    // the callbacks go on waiting.
    if (graph && shown && graph->sameRevision(*shown) && host_->view().canvas().showsCurrentDrawing()) paintedRevision_ = graph->revision();
  }
  // The base class answers false, so the paint still reaches the canvas.
  return QWidget::eventFilter(watched, event);
}

// An area 500 high leaves 476 for the inspector; one lower than 24 gives 0 instead of a negative
// height.
int NativeChainCanvasArea::inspectorRoom() const {
  // The panel keeps a margin from the canvas's top and bottom edges.
  return std::max(height() - 24, 0);
}

bool NativeChainCanvasArea::event(QEvent* event) {
  if (event->type() == QEvent::Resize && host_) host_->setGeometry(rect());
  if (event->type() == QEvent::Resize && inspector_) inspector_->setAvailableHeight(inspectorRoom());
  // configureCanvas() makes no host while the area is hidden, so becoming visible has to ask for
  // another pass.
  if (event->type() == QEvent::Show && !host_) redraw_.schedule();
  return QWidget::event(event);
}

NativeChainInspector* NativeChainCanvasArea::inspector() const { return inspector_; }

CanvasPositionedInspector* NativeChainCanvasArea::positionedInspector() const { return positioned_; }

// Keeps one inspector while the selection moves within a document, changing its selection and key
// instead of building it again. inspector_ is used unchecked whenever positioned_ exists, so the
// two have to live and die together.
void NativeChainCanvasArea::followSelection(NativeChainWorkspaceModel& model,
                                            const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document) {
  const std::optional<NativeChainInspectorSelection>& selection = *model.selection();
  // Starting an edge from the inspector takes it away until the edge is added or dropped.
  if (!selection || !document || model.pendingEdgeFromID()->has_value()) {
    delete positioned_;
    return;
  }
  // The prefix keeps a state and an edge with the same id apart: id 7 gives "node:7" or "edge:7".
  const std::string key = (selection->isNode() ? "node:" : "edge:") + selection->id;
  if (positioned_) {
    inspector_->setSelection(*selection);
    positioned_->setSelectionKey(key);
  } else {
    const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
    inspector_ = new NativeChainInspector(
        document, *selection,
        [weak](const std::string& operation, const zelvora::EngineJSON& arguments) {
          if (const auto owner = weak.lock()) owner->applySourceMutation(operation, arguments);
        },
        [weak](const std::string& nodeID) {
          if (const auto owner = weak.lock()) owner->setPendingEdgeFromID(nodeID);
        },
        [weak] {
          if (const auto owner = weak.lock()) owner->clearSelection();
        });
    inspector_->setAvailableHeight(inspectorRoom());
    const std::weak_ptr<zelvora::ChainWorkspaceDocument> weakDocument = document;
    positioned_ = new CanvasPositionedInspector(
        this, inspector_, key,
        [weak](const QRectF& workspace, const QSizeF& menu, const std::vector<ChainBounds>& controls) -> std::optional<QPointF> {
          const auto owner = weak.lock();
          return owner ? owner->selectionAnchor(workspace, menu, controls) : std::nullopt;
        },
        [weakDocument](const std::exception& error) {
          if (const auto owner = weakDocument.lock()) owner->reportError(error);
        });
    // Emptied so that a new inspector is always placed: the text built below contains at least one
    // "|" and so differs from an empty string.
    placementInput_.clear();
  }
  // The place follows the drawing, the viewport and the curvature.
  const zelvora::ChainWorkspaceDocument::State& state = *document->state();
  std::string input = document->canvasSnapshot().graphJSON + "|" + std::to_string(*document->curveStrength());
  if (state.viewport)
    input += "|" + std::to_string(state.viewport->minX) + "," + std::to_string(state.viewport->minY) + "," +
             std::to_string(state.viewport->maxX) + "," + std::to_string(state.viewport->maxY);
  // Refreshes also come for changes that leave the inspector where it is, so its place is worked
  // out again only when this text differs from the last one.
  if (input != placementInput_) {
    placementInput_ = input;
    positioned_->inputChanged();
  }
}

void NativeChainCanvasArea::followDocument(const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document) {
  // Later passes with the same document stop here, so its inspector, subscription and summary
  // survive them. If the summary is missing, the pass goes on and makes one.
  if (document == document_.lock() && (summary_ || !document)) return;
  document_ = document;
  // An inspector belongs to the document it edits.
  delete positioned_;
  // Replaces the subscription to the previous document; without a document an empty one takes its
  // place.
  documentChanges_ = document ? document->objectWillChange().add([this] { redraw_.schedule(); }) : zelvora::Subscription();
  delete summary_;
  if (!document) return;
  const std::weak_ptr<NativeChainWorkspaceModel> weak = model_;
  summary_ = new NativeChainCanvasSummary(
      document,
      [weak] {
        if (const auto model = weak.lock()) model->setTool(NativeChainToolRoute::startingDistribution());
      },
      options_.onSummaryWidthChange, this);
  summary_->move(0, 0);
  summary_->show();
  // The summary lies under the toolbar's controls.
  summary_->lower();
}

void NativeChainCanvasArea::catchUp() {
  if (redraw_.isPending()) redraw_.runNow();
}

void NativeChainCanvasArea::refresh() {
  const auto model = model_.lock();
  if (!model) return;
  const std::shared_ptr<zelvora::ChainWorkspaceDocument>& document = *model->document();
  // The document comes first because a change of document discards the old inspector, so
  // followSelection() builds one for the new document instead of reusing it. It also lowers a new
  // summary, and a host made after that is lowered beneath it; in the other order the canvas would
  // cover the summary.
  followDocument(document);
  configureCanvas(*model, document);
  followSelection(*model, document);
  NativeChainCanvasToolbar::State state;
  if (const auto& tool = *model->tool()) state.toolID = tool->id();
  state.simulatorVisible = *model->simulatorVisible();
  state.simulatorAnimating = *model->simulatorAnimating();
  // Without a document this is false and the document's state is not read.
  state.rapidEdgeOpen = document && document->state()->rapidEdgeOpen;
  state.probabilityRows = *model->probabilityRows();
  toolbar_->setState(std::move(state));
  // An Apply's counts show with its picture.
  if (summary_) summary_->setHeld(*model->applyDrawing());
}
