// Opening and closing the window's simulator: configuring the simulation for the chain, restoring
// its saved experiment, the simulator's copy of the chain, the hand-off of the drawn graph between
// canvas and stage, the condition hand-over from a calculator card, and the timing report.

#include <algorithm>
#include <cstdio>

#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotimer.h>

#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Concurrency/FutureFinished.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationSeed.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"

using namespace zelvora;

namespace {

using Recorder = NativePerformanceRecorder;


// Draws anew at each call, so preparing a run again after a failed restore does not reuse the
// first seed.
std::string freshSeed() { return std::to_string(NativeSimulationSeed::random()); }

// One turn of the main loop.
QCoro::Task<void> yieldOnce() {
  QTimer turn;
  turn.setSingleShot(true);
  turn.start(0);
  co_await turn;
}

// A set holds a repeated id once: b, a, b becomes a and b.
NativeSimulationEndCondition::StateSet stateSet(const std::vector<std::string>& ids) { return {ids.begin(), ids.end()}; }

// Whether a run's start distribution gives every state of the chain the same chance: the start the
// stage calls "Uniform start", which a run records as a distribution like any other.
bool isUniformStart(const EngineJSON* start) {
  const EngineJSON::Array& items = canonicalArrayItems(canonicalObjectField(start, "distribution"));
  // An empty or missing distribution is not uniform, and leaving here also keeps the share below
  // from dividing by zero.
  if (items.empty()) return false;
  try {
    // Compared as exact fractions, since a share such as 1/3 has no exact floating-point value.
    // Three items of 1/3 each pass; 1/2, 1/4, 1/4 fail at the first.
    const ExactRational share(1, long(items.size()));
    return std::all_of(items.begin(), items.end(), [&](const EngineJSON& item) {
      const EngineJSON* probability = canonicalObjectField(&item, "probability");
      return probability != nullptr && canonicalRational(*probability) == share;
    });
  } catch (const std::exception&) {
    // A probability that cannot be read makes the start not uniform instead of failing the whole
    // restore.
    return false;
  }
}

} // namespace

Recorder::Context NativeChainWorkspaceModel::transitionContext() const {
  const std::size_t states = *document_ ? (*document_)->state()->graph->nodes.size() : 0;
  return {{"implementation", "native-chain"},
          {"states", std::to_string(states)},
          {"scope", "admitted-action-through-two-settled-display-callbacks"}};
}

// Does nothing without a token, so it may be called when no recording was begun. The token is
// dropped at once, which makes a second call harmless; the report comes through the callback and
// is written only if the model still exists.
void NativeChainWorkspaceModel::endRecording(Recorder::Outcome outcome) {
  if (!transitionToken_) return;
  performance_->endTransition(transitionToken_, outcome, [weak = weak_from_this()](std::optional<Recorder::Report> report) {
    const auto model = weak.lock();
    if (report && model) model->writePerformanceReport(*report);
  });
  transitionToken_.reset();
}

// Makes a separate document from the workspace's graph text, so that the simulator or analysis has
// a drawing of its own. Needs a workspace document to be set.
std::shared_ptr<NativeChainWorkspaceModel::Document> NativeChainWorkspaceModel::derivedDocument(bool measuresWork) const {
  const std::shared_ptr<Document> document = *document_;
  const ::ChainCanvasSnapshot& graph = document->state()->graph;
  const double strength = *document->curveStrength();
  // Probability display and curve strength follow the workspace; the other two settings are fixed,
  // whatever the canvas uses.
  const ::ChainCanvasDisplayOptions options{graph.probabilityDisplay, "show", strength, false};
  // One function for both cases, so the measured and the unmeasured snapshot are taken in exactly
  // the same way.
  const auto take = [&] { return document->operations().snapshot(graph.graphJSON, options); };
  ::ChainCanvasSnapshot snapshot = measuresWork ? performance_->measure(Recorder::Work::sourceSnapshot, take) : take();
  std::shared_ptr<Document> derived = Document::make(std::move(snapshot), document->operations(), strength);
  derived->keepGraphValueOf(*document);
  return derived;
}

// Admits the opening and marks it as under way, then leaves the slow part to runSimulatorOpening.
// A second call is turned away until the first has finished or been abandoned.
void NativeChainWorkspaceModel::openSimulator(bool restoringExperiment) {
  if (*simulatorAnimating_ || *simulatorVisible_ || !*document_) return;
  // Has to come before probabilityRows_ is read below, or the validity could be judged on an
  // earlier state of the chain.
  refreshDerivedState();
  const std::optional<EngineJSON> graph = (*document_)->currentGraphValue();
  if (!graph) return;
  const auto& rows = *probabilityRows_;
  // No rows count as invalid too. The simulator still opens, but no run is prepared and the stage
  // shows the graph's own bounds instead of a fit.
  simulatorMatrixInvalid_ = rows.empty() || std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row.valid; });
  simulatorAnimating_ = true;
  const QUuid lifecycle = lifecycleGeneration_;
  // The new id makes any earlier opening stale: it no longer matches when it wakes, and gives up.
  simulatorOpeningGeneration_ = QUuid::createUuid();
  const QUuid opening = simulatorOpeningGeneration_;
  if (transitionView_) transitionToken_ = performance_->beginTransition(Recorder::Transition::simulatorOpen, transitionView_, transitionContext());
  std::stop_source stop;
  simulatorOpeningTask_ = stop;
  runSimulatorOpening(weak_from_this(), *graph, lifecycle, opening, restoringExperiment, stop.get_token());
}

// Prepares the run, restores the saved experiment if asked, then makes the stage visible.
// Arguments come by value because the caller returns at the first wait. No strong reference to the
// model is held while waiting, and after each wait resume checks that the opening still counts.
QCoro::Task<void> NativeChainWorkspaceModel::runSimulatorOpening(std::weak_ptr<NativeChainWorkspaceModel> weak, EngineJSON graph, QUuid lifecycle,
                                                                 QUuid opening, bool restoringExperiment, std::stop_token stop) {
  // An opening goes stale in three ways: it was told to stop, the model's lifecycle moved on, or a
  // newer id replaced its own.
  const auto current = [&](const NativeChainWorkspaceModel& model) {
    return !stop.stop_requested() && model.lifecycleGeneration_ == lifecycle && model.simulatorOpeningGeneration_ == opening;
  };
  // The model again after a wait; nothing when it went or this opening is no longer current.
  const auto resume = [&]() -> std::shared_ptr<NativeChainWorkspaceModel> {
    auto model = weak.lock();
    // Throwing leads a stale opening straight to the common ending below, where a cancellation is
    // not shown as an error.
    if (!model || !current(*model)) throw CancellationError();
    return model;
  };
  std::exception_ptr failure;
  try {
    std::shared_ptr<NativeChainWorkspaceModel> model = resume();
    const std::shared_ptr<NativeSimulationController> simulation = model->simulation_;
    const std::shared_ptr<Recorder> performance = model->performance_;
    // The document the simulator shows, and the hand-off's drawing of it laid out on the pool while
    // the simulation is configured; derived again should the workspace's chain change meanwhile.
    const std::shared_ptr<Document> source = *model->document_;
    // Kept for the comparison after the waits, since the document itself may be edited in the
    // meantime.
    const SharedChainCanvasSnapshot sourceGraph = source->state()->graph;
    const double sourceStrength = *source->curveStrength();
    std::shared_ptr<Document> simulated = model->derivedDocument(true);
    model->prepareSimulatorHandoff(true, simulated);
    // When the controller already matches this chain, its run, start and condition are left
    // untouched and no experiment is restored. That is how a condition configured by a calculator
    // card survives the opening that follows it.
    if (!*model->simulatorMatrixInvalid_ && !simulation->matchesKernelSignature(graph)) {
      model.reset();
      std::function<QCoro::Task<void>()> configure = [simulation, graph, stop] {
        return simulation->prepareRun(graph, std::nullopt, freshSeed(), std::nullopt, stop);
      };
      QCoro::Task<void> configuring = performance->measureAsync<void>(Recorder::Work::simulationConfigure, std::move(configure));
      co_await std::move(configuring);
      model = resume();
      // The run just prepared has no chosen start and no condition, so the controls are reset to
      // match; values from an earlier chain would describe a run that is gone.
      model->simulatorStartID_ = std::nullopt;
      model->simulatorUsesDistribution_ = false;
      model->simulatorConditionDraft_ = std::nullopt;
      model->simulatorUI_->setSelectedKind(NativeSimulationConditionKind::none);
      if (restoringExperiment) {
        model.reset();
        std::exception_ptr restoreFailure;
        bool restored = false;
        try {
          QCoro::Task<bool> restoring = simulation->restoreExperiment(graph);
          restored = co_await std::move(restoring);
        } catch (...) {
          // Kept rather than handled on the spot, because C++ does not allow co_await inside a
          // catch block and the recovery has to wait for another prepareRun.
          restoreFailure = std::current_exception();
        }
        // Comes before the failure is examined, so a stale opening ends here without a warning or
        // a second preparation.
        model = resume();
        if (restoreFailure) {
          // A cancellation is no sign of a bad experiment, so it is passed on instead of being
          // answered with a new run.
          if (isCancellation(restoreFailure)) std::rethrow_exception(restoreFailure);
          qWarning("[Chain] Experiment could not be restored: %s", errorDescription(restoreFailure).c_str());
          model.reset();
          // After a failed restore the run is prepared again from the beginning, so nothing half
          // restored is shown. When there was simply nothing to restore, the run prepared earlier
          // stays.
          QCoro::Task<void> again = simulation->prepareRun(graph, std::nullopt, freshSeed(), std::nullopt, stop);
          co_await std::move(again);
          model = resume();
        } else if (restored) {
          // The controls are set from the run as it was restored, so that start and condition on
          // screen agree with what will be simulated.
          const std::optional<EngineJSON> specification = simulation->activeRunSpecification();
          const EngineJSON* start = canonicalObjectField(specification ? &*specification : nullptr, "start");
          const EngineJSON* mode = canonicalValueMember(canonicalObjectField(start, "mode"));
          if (mode != nullptr && mode->isString("distribution")) {
            // A uniform start comes back as one, not as the chain's starting distribution.
            model->simulatorUsesDistribution_ = !isUniformStart(start);
            model->simulatorStartID_ = std::nullopt;
          } else {
            model->simulatorUsesDistribution_ = false;
            const EngineJSON* state = canonicalValueMember(canonicalObjectField(start, "stateId"));
            model->simulatorStartID_ = state != nullptr ? state->stringValue() : std::nullopt;
          }
          NativeSimulationConditionKind kind = NativeSimulationConditionKind::none;
          // A condition kind that is not recognised is shown as none.
          if (const auto& condition = simulation->condition())
            kind = conditionKind(condition->kind()).value_or(NativeSimulationConditionKind::none);
          model->simulatorUI_->setSelectedKind(kind);
        }
      }
    }
    const std::shared_ptr<Document> shownNow = *model->document_;
    // The same document object is not enough: an edit changes its graph revision and a new curve
    // strength changes its look, and either makes the drawing derived before the waits outdated.
    if (shownNow != source || !shownNow->state()->graph.sameRevision(sourceGraph) || *shownNow->curveStrength() != sourceStrength)
      simulated = model->derivedDocument(true);
    // Present: the stage comes, transparent, until its hand-off runs.
    model->simulatorDocument_ = simulated;
    model->handoff_->setPresentation(0, 0, std::nullopt);
    model->simulatorAnimating_ = true;
    // runSimulatorHandoff does nothing without this flag and clears it on starting, so one opening
    // starts one hand-off.
    model->openingRequested_ = true;
    model->simulatorVisible_ = true;
    // The drawing on its way is kept unless the chain, the canvas's frame or its viewport changed.
    model->prepareSimulatorHandoff(true);
  } catch (...) {
    failure = std::current_exception();
  }
  const auto model = weak.lock();
  if (!model) co_return;
  // Only the current opening may clear the shared state. After a newer one has taken over,
  // simulatorAnimating_ and the prepared drawing belong to that one.
  const bool stillCurrent = model->lifecycleGeneration_ == lifecycle && model->simulatorOpeningGeneration_ == opening;
  if (failure && stillCurrent) {
    // A cancellation ends quietly; other failures are shown to the user.
    if (!isCancellation(failure)) model->simulatorError_ = errorDescription(failure);
    model->handoff_->dropPreparedChain();
    model->simulatorAnimating_ = false;
    model->endRecording(Recorder::Outcome::cancelled);
  }
  // Tested again for the successful case: a stale opening must not drop the stop source of its
  // successor.
  if (model->simulatorOpeningGeneration_ == opening) model->simulatorOpeningTask_.reset();
}

QCoro::Task<void> NativeChainWorkspaceModel::scheduleSimulatorHandoff() {
  const std::weak_ptr<NativeChainWorkspaceModel> weak = weak_from_this();
  auto yielding = yieldOnce();
  co_await std::move(yielding);
  // The travelling drawing laid out on the pool is waited for here, not on the main thread as the
  // hand-off starts: the frames go on meanwhile.
  QFuture<void> drawing = QtFuture::makeReadyFuture();
  // As with the canvas pull, the model is held only for this statement, and a hand-off no longer
  // requested leaves a future that is already finished.
  if (const auto model = weak.lock(); model && model->openingRequested_) drawing = model->handoff_->preparedChainFinished();
  FutureFinished drawn(std::move(drawing));
  co_await drawn;
  if (const auto model = weak.lock()) model->runSimulatorHandoff();
}

// Starts the opening's journey once everything it needs is there. If a view or document is missing
// it returns with openingRequested_ still set, so a later call can try again.
void NativeChainWorkspaceModel::runSimulatorHandoff() {
  ZelvoraHandoffCanvasView* overlay = transitionView_;
  QWidget* canvas = canvasView_;
  QWidget* stage = stageView_;
  const std::shared_ptr<Document> document = *document_;
  const std::shared_ptr<Document> simulated = *simulatorDocument_;
  if (!openingRequested_ || overlay == nullptr || canvas == nullptr || stage == nullptr || !document || !simulated) return;
  openingRequested_ = false;
  // The frames measured next must be those of the finished layout, which may still be pending now
  // that the stage has been added.
  if (QLayout* layout = overlay->window()->layout()) layout->activate();
  const QRectF canvasFrame = frameIn(*canvas, *overlay);
  const QRectF stageFrame = frameIn(*stage, *overlay);
  try {
    const ChainBounds sourceBounds = workspaceViewport(*document, *canvas);
    const ChainBounds destinationBounds = stageViewport(*simulated, *stage);
    startSimulatorHandoff(true, canvasFrame, stageFrame, sourceBounds, destinationBounds);
  } catch (const std::exception& error) {
    simulatorError_ = std::string(error.what());
    // Ends as closed, which hides the simulator and clears simulatorAnimating_; otherwise a failed
    // start would block every later opening.
    finishSimulatorTransition(false);
  }
}

// A valid chain is fitted to the stage like a canvas; an invalid one uses the bounds of the graph
// alone, independent of the stage's size.
ChainBounds NativeChainWorkspaceModel::stageViewport(const Document& simulated, const QWidget& stage) const {
  const std::string& graphJSON = simulated.state()->graph->graphJSON;
  if (!*simulatorMatrixInvalid_) return canvasViewport(graphJSON, stage);
  if (!source_) throw ChainSourceError("The Chain source runtime is unavailable.");
  return source_->graphBounds(graphJSON, 1);
}

// Source and destination follow the direction of travel, not the kind of view: opening goes from
// canvas to stage, closing from stage to canvas.
void NativeChainWorkspaceModel::startSimulatorHandoff(bool opening, const QRectF& sourceFrame, const QRectF& destinationFrame,
                                                      const ChainBounds& sourceBounds, const ChainBounds& destinationBounds) {
  const std::shared_ptr<Document> simulated = *simulatorDocument_;
  if (!simulated) return;
  ZelvoraGraphHandoff::Request request;
  request.opening = opening;
  request.immediate = ZelvoraReducedMotion::enabled();
  // Picks the canvas in both directions, as it is the source when opening and the destination when
  // closing.
  request.clipRect = opening ? sourceFrame : destinationFrame;
  if (transitionView_) request.revealRect = QRectF(transitionView_->rect());
  request.sourceRect = sourceFrame;
  request.sourceViewport = sourceBounds;
  request.destinationRect = destinationFrame;
  request.destinationViewport = destinationBounds;
  request.performance = performance_;
  request.completion = [weak = weak_from_this()](ZelvoraGraphHandoff::Completion completion) {
    if (const auto model = weak.lock()) model->finishSimulatorTransition(completion == ZelvoraGraphHandoff::Completion::landedOpen);
  };
  handoff_->startChain(simulated->state()->graph, canvasStyle_->withTransparentBackground(), NativeChainCanvasPresentation{},
                       MarkovChainHandoffTiming::simulator, std::move(request));
  objectWillChange_.send();
}

// Lays the drawing out early, and may be called repeatedly. The opening passes its document in the
// first time, because simulatorDocument_ is not yet set to it; later calls leave it out and use
// the stored one.
void NativeChainWorkspaceModel::prepareSimulatorHandoff(bool opening, std::shared_ptr<Document> simulated) {
  ZelvoraHandoffCanvasView* overlay = transitionView_;
  QWidget* source = opening ? canvasView_ : stageView_;
  const std::shared_ptr<Document> document = *document_;
  if (!simulated) simulated = *simulatorDocument_;
  // Closing always needs the source runtime to compute the stage's viewport, whereas opening can
  // do without it when the canvas has a stored viewport.
  if (overlay == nullptr || source == nullptr || !document || !simulated || (!opening && !source_)) return;
  try {
    const ChainBounds sourceBounds = opening ? workspaceViewport(*document, *source) : stageViewport(*simulated, *source);
    handoff_->prepareChain(simulated->state()->graph, canvasStyle_->withTransparentBackground(), NativeChainCanvasPresentation{},
                           frameIn(*source, *overlay), sourceBounds);
  } catch (const std::exception&) {
    // The hand-off meets the same error when it starts, and reports it then.
  }
}

// The common end of opening and closing, whether it landed, failed or was abandoned. It settles
// visibility and opacity, lets new openings in again and ends the recording.
void NativeChainWorkspaceModel::finishSimulatorTransition(bool visible) {
  // Open, the closing's drawing is made ahead; closed, or given up before its hand-off started,
  // nothing prepared can be used.
  if (visible) {
    prepareSimulatorHandoff(false);
  } else {
    handoff_->dropPreparedChain();
  }
  simulatorVisible_ = visible;
  const double opacity = visible ? 1 : 0;
  handoff_->setPresentation(opacity, opacity, std::nullopt);
  simulatorAnimating_ = false;
  // An abandoned opening has already cancelled its recording and dropped the token, so nothing is
  // recorded as completed for it.
  endRecording(Recorder::Outcome::completed);
  // A card asked for while the simulator was showing has waited for this moment.
  if (!visible && pendingDynamicsKind_) openPendingDynamicsCard();
}

// What closing means depends on the state: an opening in flight turns back, one still being
// prepared is abandoned, a closing already running goes on, and a settled simulator starts its way
// back.
void NativeChainWorkspaceModel::closeSimulator() {
  if (*simulatorAnimating_) {
    // In both cases a hand-off is running and its completion will do the rest.
    if (handoff_->reverseOpening() || *handoff_->isRunning) return;
    // The opening has not started its hand-off: it is abandoned.
    simulatorOpeningGeneration_ = QUuid::createUuid();
    // The new id already makes the opening stale when it wakes; the stop request also reaches the
    // preparation it may be waiting for.
    if (simulatorOpeningTask_) simulatorOpeningTask_->request_stop();
    simulatorOpeningTask_.reset();
    openingRequested_ = false;
    // The recording is cancelled, and its token dropped, before finishSimulatorTransition, which
    // would otherwise report an opening that never happened as completed.
    if (const std::optional<Recorder::Report> report = performance_->cancelActiveTransition()) writePerformanceReport(*report);
    transitionToken_.reset();
    finishSimulatorTransition(false);
    return;
  }
  ZelvoraHandoffCanvasView* overlay = transitionView_;
  QWidget* canvas = canvasView_;
  QWidget* stage = stageView_;
  const std::shared_ptr<Document> document = *document_;
  const std::shared_ptr<Document> simulated = *simulatorDocument_;
  if (!*simulatorVisible_ || overlay == nullptr || canvas == nullptr || stage == nullptr || !document || !simulated) return;
  // The simulation is brought to rest before the drawing leaves the stage, so no waiting action
  // starts a run behind the closing.
  simulatorUI_->cancelReadyAction(simulation_);
  simulation_->pause(false);
  // Started but not awaited: saving goes on while the drawing travels. The task holds the
  // simulation itself, so the writes can finish even if the model goes first.
  drainSimulation(weak_from_this(), simulation_);
  simulatorAnimating_ = true;
  transitionToken_ = performance_->beginTransition(Recorder::Transition::simulatorClose, overlay, transitionContext());
  const QRectF stageFrame = frameIn(*stage, *overlay);
  const QRectF canvasFrame = frameIn(*canvas, *overlay);
  try {
    const ChainBounds sourceBounds = stageViewport(*simulated, *stage);
    const ChainBounds destinationBounds = workspaceViewport(*document, *canvas);
    startSimulatorHandoff(false, stageFrame, canvasFrame, sourceBounds, destinationBounds);
  } catch (const std::exception& error) {
    simulatorError_ = std::string(error.what());
    finishSimulatorTransition(false);
  }
}

// Waits for the experiment's pending writes and shows a failure if the model still exists; success
// needs no word.
QCoro::Task<void> NativeChainWorkspaceModel::drainSimulation(std::weak_ptr<NativeChainWorkspaceModel> weak,
                                                             std::shared_ptr<NativeSimulationController> simulation) {
  std::exception_ptr failure;
  try {
    QCoro::Task<void> draining = simulation->awaitPendingExperimentWrites();
    co_await std::move(draining);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (const auto model = weak.lock()) model->simulatorError_ = errorDescription(failure);
}

// Writes only when the environment names an output path; each report is appended as one entry
// ending in a line break.
void NativeChainWorkspaceModel::writePerformanceReport(const Recorder::Report& report) {
  const auto path = environment_.variables.find(profileOutputVariable);
  if (path == environment_.variables.end()) return;
  const std::string data = report.encodedJSON() + "\n";
  // Appending creates a missing file; the stream closes on every path.
  std::FILE* file = std::fopen(path->second.c_str(), "ab");
  if (file == nullptr) {
    qWarning("[Native performance] The file \"%s\" could not be opened.", path->second.c_str());
    return;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  // The result of closing counts as well, since buffered data may reach the disk only then and
  // fail there. It is a statement of its own so that a short write does not skip it.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) qWarning("[Native performance] The report could not be written to \"%s\".", path->second.c_str());
}

// Prepares a run with the given condition and start, replacing any present one. Members are read
// before the first wait; afterwards only locals are used until the model has been locked again.
// Failures are thrown to the caller.
QCoro::Task<void> NativeChainWorkspaceModel::configureSimulator(std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                                                                std::optional<std::string> startID) {
  const std::weak_ptr<NativeChainWorkspaceModel> weak = weak_from_this();
  const std::shared_ptr<Document> document = *document_;
  std::optional<EngineJSON> graph = document ? document->currentGraphValue() : std::nullopt;
  if (!graph) throw ChainSourceError("The Chain graph is unavailable.");
  const QUuid lifecycle = lifecycleGeneration_;
  std::optional<EngineJSON> distribution;
  if (usesDistribution && *tools_) {
    distribution = (*tools_)->commitStartingDistribution(document->state()->graph, *startingDistribution_, document->liveParameterValues());
    // Thrown before the present run is stopped, so an unresolved distribution leaves that run as
    // it was.
    if (!distribution) throw ChainSourceError("The selected Dynamics card requires a resolved starting distribution.");
  }
  const std::shared_ptr<NativeSimulationController> simulation = simulation_;
  // A run the new start or condition replaces ends as Stop ends it, its saved session with it: a
  // restart must not take up a run the user left for another start.
  if (simulation->snapshot()->initialStateID || simulation->snapshot()->isStarting) {
    QCoro::Task<void> stopping = simulation->stop();
    co_await std::move(stopping);
  }
  QCoro::Task<void> configuring = simulation->prepareRun(std::move(*graph), std::move(distribution), freshSeed(), std::move(condition));
  co_await std::move(configuring);
  const auto model = weak.lock();
  // The run may have been prepared for a window whose lifecycle has since moved on; its start must
  // not be written into the new state.
  if (!model || model->lifecycleGeneration_ != lifecycle) throw CancellationError();
  // Written only after the preparation succeeded, so these fields describe a run that exists.
  model->simulatorUsesDistribution_ = usesDistribution;
  model->simulatorStartID_ = std::move(startID);
}

// Carries a calculator card's inputs over to the simulator. The controls change at once, while the
// run is configured in the background; an unknown kind changes nothing.
void NativeChainWorkspaceModel::updateSimulatorCondition(const std::string& kindText, const ChainDynamicsInputs& inputs) {
  if (!*document_) return;
  const std::optional<NativeSimulationConditionKind> kind = conditionKind(kindText);
  if (!kind) return;
  simulatorConditionDraft_ = inputs;
  simulatorUI_->setSelectedKind(*kind);
  simulatorStartID_ = inputs.startStateID;
  simulatorUsesDistribution_ = inputs.useStartingDistribution;
  std::optional<NativeSimulationEndCondition> condition;
  switch (*kind) {
  // Leaves the condition empty, which prepares a run without an end condition.
  case NativeSimulationConditionKind::none: break;
  case NativeSimulationConditionKind::hitting: condition = NativeSimulationEndCondition::hitting(stateSet(inputs.targetStateIDs)); break;
  case NativeSimulationConditionKind::escape: condition = NativeSimulationEndCondition::escape(stateSet(inputs.escapeSetStateIDs)); break;
  case NativeSimulationConditionKind::return_: condition = NativeSimulationEndCondition::positiveReturn(); break;
  case NativeSimulationConditionKind::cover: condition = NativeSimulationEndCondition::cover(); break;
  case NativeSimulationConditionKind::splitting:
    // Both sets are passed in the order A, B: with s1 in A and s3 in B, the condition is built
    // from {s1} and {s3}.
    condition = NativeSimulationEndCondition::splitting(stateSet(inputs.setAStateIDs), stateSet(inputs.setBStateIDs));
    break;
  }
  // A newer choice stops the one still being configured; the older sees this when it wakes and
  // does not open the simulator.
  if (simulatorConfigurationTask_) simulatorConfigurationTask_->request_stop();
  std::stop_source stop;
  simulatorConfigurationTask_ = stop;
  runConditionHandover(weak_from_this(), std::move(condition), inputs.useStartingDistribution, inputs.startStateID, lifecycleGeneration_,
                       stop.get_token());
}

// Checks the condition against the chain, configures the run, then swaps the calculator for the
// simulator. On failure the calculator stays open with the error set.
QCoro::Task<void> NativeChainWorkspaceModel::runConditionHandover(std::weak_ptr<NativeChainWorkspaceModel> weak,
                                                                  std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                                                                  std::optional<std::string> startID, QUuid lifecycle, std::stop_token stop) {
  std::exception_ptr failure;
  try {
    std::shared_ptr<NativeChainWorkspaceModel> model = weak.lock();
    if (!model) co_return;
    bool configures = true;
    if (condition) {
      // Ids are collected from the chain as it is now, since the card may have been filled in for
      // states removed since.
      NativeSimulationEndCondition::StateSet ids;
      if (const auto& document = *model->document_)
        for (const auto& node : document->state()->graph->nodes) ids.insert(node.id);
      try {
        NativeSimulationConfigurationBuilder::validateEndCondition(ids, *condition);
      } catch (const std::exception&) {
        // A condition on states the chain no longer has is dropped: the simulator opens as it was.
        configures = false;
      }
    }
    if (configures) {
      // The call runs up to its first wait while the model is still held, taking its own weak
      // pointer on the way; only then is the strong reference given up.
      QCoro::Task<void> configuring = model->configureSimulator(std::move(condition), usesDistribution, std::move(startID));
      model.reset();
      co_await std::move(configuring);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  const auto model = weak.lock();
  if (!model || model->lifecycleGeneration_ != lifecycle) co_return;
  // Counts as cancelled even if the configuration succeeded, because a newer choice has taken its
  // place and will open the simulator itself.
  if (stop.stop_requested()) failure = std::make_exception_ptr(CancellationError());
  if (failure) {
    if (!isCancellation(failure)) model->simulatorError_ = errorDescription(failure);
  } else {
    model->dynamicsReturnsToSimulator_ = false;
    if (const auto& dynamics = *model->dynamics_) dynamics->resetCalculations();
    model->dynamicsVisible_ = false;
    // Opens without restoring, as a saved experiment would replace the condition just handed over.
    model->openSimulator(false);
  }
  // Tokens compare equal only when they come from the same stop source, so a newer hand-over's
  // entry is left in place.
  if (model->simulatorConfigurationTask_ && model->simulatorConfigurationTask_->get_token() == stop) model->simulatorConfigurationTask_.reset();
}

// Opens the calculator card for a condition. A visible simulator closes first, and
// finishSimulatorTransition opens the card from pendingDynamicsKind_ when it is gone; otherwise
// the card opens straight away.
void NativeChainWorkspaceModel::requestConditionCard(NativeSimulationConditionKind kind) {
  if (kind == NativeSimulationConditionKind::none) return;
  pendingDynamicsKind_ = kind;
  if (*simulatorVisible_)
    closeSimulator();
  else
    openPendingDynamicsCard();
}
