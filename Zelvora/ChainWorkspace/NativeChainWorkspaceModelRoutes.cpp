// Tool panels, the canvas pull that carries the graph into the analysis and starting-distribution
// panels and back, the fullscreen canvas, the window size limits and the workspace's keys.

#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotimer.h>

#include "Canvas/ChainCanvasBounds.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainPanels/ChainAnalysisController.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Concurrency/FutureFinished.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Library/WorkspaceExportController.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"

#include <chrono>
#include <utility>

using namespace zelvora;

namespace {

using SizePolicy = NativeWorkspaceWindowSizePolicy;
// Both limits and the fullscreen width come from the shared size policy. Below either minimum the
// key handler swallows every key, and below fullscreenWidth the canvas counts as expanded whatever
// the toggle holds.
constexpr double minimumWidth = SizePolicy::minimumWidth;
constexpr double minimumHeight = SizePolicy::minimumHeight;
constexpr double fullscreenWidth = SizePolicy::narrowWidth;

// The key's characters without modifiers, lower-cased; empty for a key without characters.
std::string characters(const QKeyEvent& event) {
  // Read from the key code rather than from text(), since a held modifier can change or empty the
  // text; Option with F may type another character on macOS, and the shortcut would then be
  // missed.
  const int key = event.key();
  // Qt numbers the letter keys consecutively, so Key_F gives 'a' + 5 = 'f'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
  // Has to come after the letters: they lie inside this range too and would come out upper-case,
  // matching none of the lower-case shortcuts below.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return std::string(1, static_cast<char>(key));
  return event.text().toLower().toStdString();
}

// The modifiers under their Mac names. By default Qt on macOS reports Command as ControlModifier
// and Control as MetaModifier, so the assignments below look crossed but are meant that way.
struct Held {
  bool command = false;
  bool control = false;
  bool option = false;
  bool shift = false;

  explicit Held(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    command = modifiers.testFlag(Qt::ControlModifier);
    control = modifiers.testFlag(Qt::MetaModifier);
    option = modifiers.testFlag(Qt::AltModifier);
    shift = modifiers.testFlag(Qt::ShiftModifier);
  }
  bool commandOrControl() const { return command || control; }
};

// The pulled graph travels without the grid, and with its labels only into the starting
// distribution.
NativeChainCanvasPresentation pullPresentation(bool analysisRoute) {
  NativeChainCanvasPresentation presentation;
  presentation.showGrid = false;
  presentation.showLabels = !analysisRoute;
  return presentation;
}

} // namespace

// Goes through global coordinates, so neither widget has to contain the other, and the position
// may be negative. It reads the geometry as it stands: a pending layout has to be activated first
// or the frame is stale.
QRectF NativeChainWorkspaceModel::frameIn(const QWidget& view, const QWidget& target) {
  return QRectF(QPointF(target.mapFromGlobal(view.mapToGlobal(QPoint(0, 0)))), QSizeF(view.size()));
}

// Fits the graph to the canvas's present size. Throws without a source runtime, so the callers
// here run it inside a try block.
ChainBounds NativeChainWorkspaceModel::canvasViewport(const std::string& graphJSON, const QWidget& canvas) const {
  if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
  return source_->fitBounds(graphJSON, canvas.width(), canvas.height(), 16, {});
}

// The stored viewport wins, so the drawing leaves from and returns to what the canvas really
// shows; a fit is computed, and the source runtime needed, only while nothing is stored.
ChainBounds NativeChainWorkspaceModel::workspaceViewport(const Document& document, const QWidget& canvas) const {
  if (const std::optional<ChainBounds>& stored = document.state()->viewport) return *stored;
  return canvasViewport(document.state()->graph->graphJSON, canvas);
}

// The old route is copied before the assignment because toolDidChange compares the two. Writing
// tool_ directly would skip the start or the reversal of the canvas pull.
void NativeChainWorkspaceModel::setTool(std::optional<NativeChainToolRoute> route) {
  const std::optional<NativeChainToolRoute> previous = *tool_;
  tool_ = std::move(route);
  toolDidChange(previous);
}

// Entering a pull route requests an opening, and leaving one for a plain panel or for nothing
// sends the drawing back. Going from one pull route straight to the other takes only the first
// branch: the new pull replaces the old without a reversal.
void NativeChainWorkspaceModel::toolDidChange(const std::optional<NativeChainToolRoute>& previous) {
  const std::optional<NativeChainToolRoute> current = *tool_;
  // Choosing the route that is already open must not begin its pull again.
  if (sameRoute(current, previous)) return;
  if (current && current->isPullRoute()) {
    // Asked for again while its drawing travels back to the canvas: the drawing turns back in
    // flight and lands in the panel it is leaving, which stays.
    if (sameRoute(current, *canvasPullRoute_) && canvasPull_->reverseClosing()) {
      // The closing has not finished, so canvasPullRoute_ and the destination view are still set
      // and nothing else needs restoring.
      canvasPullAnimating_ = true;
      return;
    }
    // One still travelling back keeps its views; only a pull begun afresh needs views of its own.
    if (!*canvasPull_->isRunning) ++canvasPullNumber_;
    canvasPullRoute_ = current;
    // Only a request: scheduleCanvasPull starts the movement once the views are visible. Meanwhile
    // canvasPullAnimating_ already makes handleKeyDown swallow keys.
    canvasPullOpening_ = true;
    canvasPullAnimating_ = true;
    // Hidden until the drawing lands; finishCanvasPull then sets both opacities to 1.
    canvasPull_->setPresentation(0, 0, std::nullopt);
    return;
  }
  if (previous && previous->isPullRoute()) reverseCanvasPull();
}

// Holds the model only weakly across both waits, so a window closed meanwhile is not kept alive,
// and checks the state afresh after them.
QCoro::Task<void> NativeChainWorkspaceModel::scheduleCanvasPull() {
  const std::weak_ptr<NativeChainWorkspaceModel> weak = weak_from_this();
  QTimer turn;
  turn.setSingleShot(true);
  turn.start(0);
  // One turn of the event loop lets events already queued, such as those for newly shown views, be
  // handled first.
  co_await turn;
  // The travelling drawing laid out on the pool is waited for here, not on the main thread as the
  // pull starts: the frames go on meanwhile.
  QFuture<void> drawing = QtFuture::makeReadyFuture();
  // The strong reference ends with this statement. If the model is gone or no opening is wanted,
  // the ready-made future lets the wait below end at once.
  if (const auto model = weak.lock(); model && model->canvasPullOpening_) drawing = model->canvasPull_->preparedChainFinished();
  FutureFinished drawn(std::move(drawing));
  co_await drawn;
  const auto model = weak.lock();
  // reverseCanvasPull may have withdrawn the request during the wait; starting now would open a
  // panel that was just closed.
  if (!model || !model->canvasPullOpening_) co_return;
  const QWidget* destination = model->canvasPullDestination_;
  const QWidget* overlay = model->canvasPullView_;
  // Returns with canvasPullOpening_ still set, so a later call can start the pull once both views
  // are visible.
  if (destination == nullptr || overlay == nullptr || !destination->isVisible() || !overlay->isVisible()) co_return;
  model->canvasPullOpening_ = false;
  model->runCanvasPull(true);
}

// Runs either direction with the same geometry: opening travels from canvas to panel, closing
// swaps source and destination. Whatever goes wrong ends in finishCanvasPull(false), so
// canvasPullAnimating_ cannot stay set and block the keys.
void NativeChainWorkspaceModel::runCanvasPull(bool opening) {
  const std::shared_ptr<Document> document = *document_;
  QWidget* canvas = canvasView_;
  QWidget* destination = canvasPullDestination_;
  ZelvoraHandoffCanvasView* overlay = canvasPullView_;
  const std::optional<NativeChainToolRoute> route = *canvasPullRoute_;
  if (!document || canvas == nullptr || destination == nullptr || overlay == nullptr || !route) {
    finishCanvasPull(false);
    return;
  }
  if (!opening) prepareClosingAnalysisPull();
  try {
    // frameIn reads current geometry, so a layout still pending is carried out before any frame is
    // measured.
    if (QLayout* layout = overlay->window()->layout()) layout->activate();
    const bool analysisRoute = route->kind == NativeChainToolRoute::Kind::analysis;
    const std::shared_ptr<Document> shown = analysisRoute && *analysisDocument_ ? *analysisDocument_ : document;
    // Shared, not copied: a drawing prepared for it is then known at once to be for the same chain.
    const SharedChainCanvasSnapshot graph = shown->state()->graph;
    // Taken from the workspace's document even when the analysis shows a derived one, because the
    // canvas end of the journey follows the workspace's own viewport.
    const ChainBounds canvasBounds = workspaceViewport(*document, *canvas);
    if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
    const QRectF canvasFrame = frameIn(*canvas, *overlay);
    const QRectF destinationFrame = frameIn(*destination, *overlay);
    const ChainBounds panelBounds =
        analysisRoute ? analysisGraphBounds(*graph, destinationFrame.size()) : source_->graphBounds(graph->graphJSON, 1);
    ZelvoraGraphHandoff::Request request;
    request.opening = opening;
    request.immediate = ZelvoraReducedMotion::enabled();
    // The clip is the canvas frame in both directions; only the source and destination below trade
    // places.
    request.clipRect = canvasFrame;
    request.revealRect = QRectF(overlay->rect());
    request.sourceRect = opening ? canvasFrame : destinationFrame;
    request.sourceViewport = opening ? canvasBounds : panelBounds;
    request.destinationRect = opening ? destinationFrame : canvasFrame;
    request.destinationViewport = opening ? panelBounds : canvasBounds;
    request.performance = performance_;
    // The completion may come after the window has gone, hence the weak pointer. Any result other
    // than landedOpen counts as closed.
    request.completion = [weak = weak_from_this()](ZelvoraGraphHandoff::Completion completion) {
      if (const auto model = weak.lock()) model->finishCanvasPull(completion == ZelvoraGraphHandoff::Completion::landedOpen);
    };
    canvasPull_->startChain(graph, canvasStyle_->withTransparentBackground(), pullPresentation(analysisRoute),
                            analysisRoute ? MarkovChainHandoffTiming::analysis : MarkovChainHandoffTiming::startingDistribution,
                            std::move(request));
    objectWillChange_.send();
  } catch (const std::exception& error) {
    document->reportError(error);
    finishCanvasPull(false);
  }
}

// The order of the tests matters: an opening in flight turns round, one not yet started is
// withdrawn, a closing already under way is left alone, and only a landed panel starts a new
// closing.
void NativeChainWorkspaceModel::reverseCanvasPull() {
  // Also ends the call that comes back here when finishCanvasPull clears the tool: it has emptied
  // the route by then.
  if (!canvasPullRoute_->has_value()) return;
  if (canvasPull_->reverseOpening()) return;
  // Nothing has moved yet, so no completion will arrive and the clean-up is done directly.
  if (canvasPullOpening_) {
    canvasPullOpening_ = false;
    finishCanvasPull(false);
    return;
  }
  if (*canvasPull_->isRunning) return;
  canvasPullAnimating_ = true;
  runCanvasPull(false);
}

// Used both when the panel's drawing is prepared and when the pull runs, so the two agree on the
// viewport for the same frame size.
ChainBounds NativeChainWorkspaceModel::analysisGraphBounds(const ChainCanvasSnapshot& snapshot, QSizeF frame) const {
  if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
  // The panel draws no edge labels.
  return ChainCanvasBounds::reachingAtMost(source_->graphBounds(snapshot.graphJSON, 1.12), snapshot, false, frame.width(),
                                           frame.height(), analysisGraphReach);
}

// Lays the drawing out ahead of the pull, from the canvas for an opening and from the panel for a
// closing. It has to pass the same graph, style and presentation as runCanvasPull, or the prepared
// drawing would not fit the pull.
void NativeChainWorkspaceModel::prepareAnalysisPull(bool opening) {
  const std::shared_ptr<Document> document = *document_;
  const std::shared_ptr<Document> shown = *analysisDocument_;
  QWidget* source = opening ? canvasView_ : canvasPullDestination_;
  ZelvoraHandoffCanvasView* overlay = canvasPullView_;
  // A missing piece costs only the head start; the pull itself checks again when it runs.
  if (!document || !shown || source == nullptr || overlay == nullptr || !source_) return;
  try {
    const SharedChainCanvasSnapshot graph = shown->state()->graph;
    const ChainBounds sourceBounds =
        opening ? workspaceViewport(*document, *source) : analysisGraphBounds(*graph, frameIn(*source, *overlay).size());
    canvasPull_->prepareChain(graph, canvasStyle_->withTransparentBackground(), pullPresentation(true), frameIn(*source, *overlay),
                              sourceBounds);
  } catch (const std::exception&) {
    // The pull meets the same error when it starts, and reports it then.
  }
}

void NativeChainWorkspaceModel::prepareClosingAnalysisPull() {
  // Cleared as it is read, so the delayed call and an early close cannot both prepare the same
  // closing.
  if (std::exchange(closingPullDue_, false)) prepareAnalysisPull(false);
}

// The common end of every pull, landed or given up. Landed open it keeps the route and shows the
// panel; otherwise it clears the route, the destination and the prepared drawing, and closes the
// tool.
void NativeChainWorkspaceModel::finishCanvasPull(bool landedOpen) {
  canvasPullAnimating_ = false;
  const double opacity = landedOpen ? 1 : 0;
  canvasPull_->setPresentation(opacity, opacity, std::nullopt);
  if (landedOpen) {
    if (const std::optional<NativeChainToolRoute>& route = *canvasPullRoute_; route && route->kind == NativeChainToolRoute::Kind::analysis) {
      // The landing's frame draws the panel's canvas afresh, much of it on the pool: the closing's
      // drawing is laid out there a few frames later, not beside it. A close asked for sooner lays
      // it out as it starts.
      closingPullDue_ = true;
      // Ties the timer to this landing. If landing 1 is closed and landing 2 follows 60 ms later,
      // the first timer finds 2 instead of 1 at 100 ms and does nothing; the second prepares at
      // 160 ms.
      const std::uint64_t landing = ++analysisLandings_;
      QTimer::singleShot(std::chrono::milliseconds(100), this, [this, landing] {
        if (analysisLandings_ == landing) prepareClosingAnalysisPull();
      });
    }
    return;
  }
  // A timer from the last landing still carries the current number after a close, so this flag is
  // what stops it.
  closingPullDue_ = false;
  // Emptied before setTool below, whose change of route calls reverseCanvasPull; with the route
  // still set, that would start another closing.
  canvasPullRoute_ = std::nullopt;
  canvasPullDestination_ = nullptr;
  // A pull given up before it started leaves the drawing laid out for it unused.
  canvasPull_->dropPreparedChain();
  if (*tool_ && (*tool_)->isPullRoute()) setTool(std::nullopt);
}

// Returns false, with the tool unchanged, when there is no document or its drawing cannot be
// derived; handleKeyDown passes that on as an unhandled key.
bool NativeChainWorkspaceModel::openAnalysis() {
  const std::shared_ptr<Document> document = *document_;
  if (!document) return false;
  // The controller and its helper transport are made at the first opening and reused afterwards.
  if (!*analysis_) {
    auto transport = std::make_shared<MacCalculationEngineTransport>(
        NativeEngineTransport(helperExecutableURL(environment_.bundle.bundleURL, "Ostrel")));
    analysis_ = ChainAnalysisController::make(ChainDynamicsDomain::make(OstrelClient(transport)));
  }
  try {
    // Drawn as the simulator draws it; most often the workspace's own drawing, kept by its source.
    analysisDocument_ = derivedDocument(false);
  } catch (const std::exception& error) {
    document->reportError(error);
    return false;
  }
  const ::ChainCanvasSnapshot& graph = document->state()->graph;
  // The calculator's domain most often holds this chain's signatures already (signed as the Apply
  // parsed it): the analysis takes a copy instead of reading and signing the graph text again.
  if (const std::shared_ptr<ChainDynamicsController>& dynamics = *dynamics_)
    if (std::optional<ChainDynamicsGraphSignatures> held = dynamics->domain()->heldSignatures(graph.graphJSON))
      (*analysis_)->domain().offerSignatures(std::move(*held));
  (*analysis_)->refresh(graph);
  // Sets canvasPullOpening_ only for a new pull. If the panel is already open or its closing was
  // turned back, the test below finds nothing to prepare.
  setTool(NativeChainToolRoute::analysis());
  // The pull waits for the panel's views: its drawing is laid out meanwhile.
  if (canvasPullOpening_) prepareAnalysisPull(true);
  return true;
}

void NativeChainWorkspaceModel::openExport() {
  if (const auto& controller = *exportController_) controller->prepare();
  setTool(NativeChainToolRoute::exportPanel());
}

// Keeps its own reference to the library controller, since the model's may change while the
// opening is awaited. True means the opening has finished, not merely begun.
QCoro::Task<bool> NativeChainWorkspaceModel::showLibrary() {
  std::shared_ptr<ChainWorkspaceLibraryController> library = *library_;
  if (!library) co_return false;
  QCoro::Task<void> opening = library->openLibrary();
  co_await std::move(opening);
  co_return true;
}

void NativeChainWorkspaceModel::applyWindowSize(double width, double height) {
  const NativeWorkspaceWindowSizePolicy next{width, height};
  // A resize that repeats the same size writes nothing.
  if (*windowSizePolicy_ != next) windowSizePolicy_ = next;
}

// A narrow window forces the expanded canvas without touching canvasExpanded_, so the user's own
// choice returns when the window is widened.
bool NativeChainWorkspaceModel::isCanvasExpanded() const {
  return *canvasExpanded_ || (windowSizePolicy_->has_value() && (*windowSizePolicy_)->width < fullscreenWidth);
}

void NativeChainWorkspaceModel::toggleCanvasFullscreen() {
  // In a narrow window the canvas is expanded anyway; a toggle would show nothing yet flip the
  // choice kept for later.
  if (const auto& size = *windowSizePolicy_;
      size && (size->width < fullscreenWidth || size->width < minimumWidth || size->height < minimumHeight))
    return;
  clearSelection();
  if (const auto& document = *document_) document->resetRapidEdge();
  if (routeHasID(*tool_, "settings") || routeHasID(*tool_, "colors")) setTool(std::nullopt);
  canvasExpanded_ = !*canvasExpanded_;
  if (*canvasExpanded_ && !fullscreenNoticeShown_) {
    // Set once and not cleared here, so entering fullscreen again brings no second notice.
    fullscreenNoticeShown_ = true;
    statusToasts_->show("Entered fullscreen. Alt/Option F to close", ZelvoraWorkspaceToast::Kind::info, QString("chain-fullscreen"));
  }
}

// Only classifies the key and runs nothing. handleKeyDown may still decline it, for instance while
// a panel is open.
bool NativeChainWorkspaceModel::isCommandShortcut(const QKeyEvent& event) const {
  if (const auto& size = *windowSizePolicy_; size && (size->width < minimumWidth || size->height < minimumHeight)) return false;
  const Held held(event);
  if (!held.commandOrControl() || held.option || held.shift) return false;
  const std::uint16_t code = ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(event.key());
  return characters(event) == "s" || code == 36 || code == 76;
}

// Whether the bare canvas has the keys: no library, continuation offer, builder or tool in front.
// The clear confirmation counts only on request, so the interactions panel can still be opened
// over it.
bool NativeChainWorkspaceModel::workspaceGuardPasses(bool testsClearConfirmation) const {
  if (isLibraryOverlayActive()) return false;
  if (const auto& coordinates = *coordinates_; coordinates && coordinates->hasContinuationOffer()) return false;
  if (*builderVisible_ || tool_->has_value()) return false;
  return !(testsClearConfirmation && *clearConfirmation_);
}

// True means the key is used up, false leaves it to others. The checks run from the whole window
// inwards: size, moving pull, fullscreen, simulator, calculator, then the workspace's own keys.
bool NativeChainWorkspaceModel::handleKeyDown(const QKeyEvent& event) {
  if (const auto& size = *windowSizePolicy_; size && (size->width < minimumWidth || size->height < minimumHeight)) return true;
  if (*canvasPullAnimating_) return true;
  const Held held(event);
  const std::string typed = characters(event);
  const std::uint16_t code = ZelvoraWorkspaceKeyboardEvent::virtualKeyCode(event.key());

  // Stands before the simulator and calculator checks, so it works while either is showing.
  if (!held.command && held.option && !held.shift && !held.control && typed == "f") {
    toggleCanvasFullscreen();
    return true;
  }
  if (*simulatorVisible_ || *simulatorAnimating_) return false;
  // While the calculator shows, undo and redo go to its own history and never reach the document
  // below it.
  if (*dynamicsVisible_) {
    const std::shared_ptr<ChainDynamicsController> dynamics = *dynamics_;
    if (held.commandOrControl() && !held.option && typed == "z") {
      if (dynamics) held.shift ? dynamics->redo() : dynamics->undo();
      return true;
    }
    if (held.control && !held.command && !held.option && typed == "y") {
      if (dynamics) dynamics->redo();
      return true;
    }
    return false;
  }

  if (held.commandOrControl()) {
    // With a panel or the library in front, the key is left unhandled rather than applied to the
    // covered chain.
    if (held.option || !workspaceGuardPasses(true)) return false;
    const std::shared_ptr<Document> document = *document_;
    if (typed == "s") {
      // The save sheet for the current chain, as the Save Chain button opens it.
      if (const std::shared_ptr<ChainWorkspaceLibraryController> library = *library_) library->saveChain();
      return true;
    }
    if (code == 36 || code == 76) {
      startEditorTextApply();
      return true;
    }
    if (typed == "z") {
      if (document) held.shift ? document->redo() : document->undo();
      return true;
    }
    if (held.control && !held.command && typed == "y") {
      if (document) document->redo();
      return true;
    }
    return false;
  }

  if (held.option) return false;
  if (held.shift) {
    // Either character is accepted, since the key may be reported as the shifted or the plain one.
    if (typed != "?" && typed != "/") return false;
    // Closing has to be tested before the guard, which fails while any tool is open; the same
    // holds for the matrix and analysis keys below.
    if (routeHasID(*tool_, "interactions")) {
      setTool(std::nullopt);
      return true;
    }
    if (!workspaceGuardPasses(false)) return false;
    setTool(NativeChainToolRoute::interactions());
    return true;
  }
  if (typed == "m" && routeHasID(*tool_, "matrix")) {
    setTool(std::nullopt);
    return true;
  }
  if (typed == "p" && routeHasID(*tool_, "analysis")) {
    // Stops a calculation still going before its panel is closed.
    if (const auto& analysis = *analysis_) analysis->cancelAnalysis();
    setTool(std::nullopt);
    return true;
  }
  // From here on no tool is open, so M and P below can only open their panels.
  if (!workspaceGuardPasses(true)) return false;
  if (code == 53) return handleCanvasCommand(CanvasInputCommand::escape);
  if (typed == "r") {
    clearSelection();
    if (const auto& document = *document_) document->openRapidEdge();
    return true;
  }
  if (typed == "f") {
    if (const auto& document = *document_) document->requestFit();
    return true;
  }
  if (typed == "m") {
    setTool(NativeChainToolRoute::matrix());
    return true;
  }
  if (typed == "b") {
    builderVisible_ = true;
    return true;
  }
  if (typed == "d") {
    openDynamics();
    return true;
  }
  if (typed == "p") return openAnalysis();
  if (typed == "s") {
    // True asks for the saved experiment; the hand-over from a calculator card passes false to
    // keep the run it has just configured.
    openSimulator(true);
    return true;
  }
  return false;
}
