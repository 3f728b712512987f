/*
 * Brings a chain workspace window to life, keeps it in step with its document and preferences, and
 * takes it down again. The constructor makes what needs no document; start builds the source,
 * tools, preferences and document as locals, publishes them once they all exist, then wires the
 * controllers to each other with weak callbacks. Changes of the document or the preferences are
 * gathered and handled on a later turn of the event loop. That deferred work and the library's
 * opener compare a captured lifecycle generation first, and stop replaces the generation, so what
 * was queued before a stop has no effect after it.
 */
#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Concurrency/CancellationError.hpp"

#include <QMetaObject>
#include <QTimer>

#include "ChainPanels/ChainAnalysisController.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "DynamicsViews/ChainDynamicsCatalogMath.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Engine/SimulationSession.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Library/ChainSamplesCatalog.hpp"
#include "Library/NativeStorageDirectory.hpp"
#include "Library/WorkspaceExportController.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Shell/NativeExportBridge.hpp"
#include "Shell/WorkspaceStateChange.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationViewModel.hpp"
#include "Tools/ChainMatrixController.hpp"
#include "Tools/SystemRandomUnit.hpp"
#include "Workspace/ChainWorkspaceCoordinateController.hpp"
#include "Workspace/ChainWorkspaceDraft.hpp"
#include "Workspace/ChainWorkspaceDraftStore.hpp"
#include "Workspace/ChainWorkspaceLibraryController.hpp"
#include "Workspace/ChainWorkspaceLiveController.hpp"
#include "Workspace/ChainWorkspaceViewPreferences.hpp"

using namespace zelvora;

namespace {

// The chain workspace models alive in the process, weakly: a freed model drops out by itself.
std::vector<std::weak_ptr<NativeChainWorkspaceModel>>& openModels() {
  // Expired entries go on each call, so an empty table means that no started model is alive; start
  // relies on this to decide who restores the draft.
  static std::vector<std::weak_ptr<NativeChainWorkspaceModel>> models;
  std::erase_if(models, [](const std::weak_ptr<NativeChainWorkspaceModel>& entry) { return entry.expired(); });
  return models;
}

// The failure of a catalogue preview asked for before the model has its source.
class BuilderNotReadyError : public std::runtime_error {
 public:
  BuilderNotReadyError() : std::runtime_error("The native Chain workspace is not ready.") {}
};


} // namespace

ChainWorkspaceBuiltGraph NativeChainWorkspaceModel::buildBuilderChain(const std::string& key, const EngineJSON& parameters,
                                                                     const ChainBuilders::RandomUnit& random) const {
  // The source is set only after start has made the document, so a call before that, or after a
  // failed start, ends here.
  if (!source_) throw BuilderNotReadyError();
  return source_->buildChain(key, parameters, builderDisplayOptions, random);
}

std::shared_ptr<NativeChainWorkspaceModel> NativeChainWorkspaceModel::make(ChainLibraryStore& libraryStore,
                                                                           SimulationExperimentStore& experimentStore) {
  return make(libraryStore, experimentStore, Environment{});
}

std::shared_ptr<NativeChainWorkspaceModel> NativeChainWorkspaceModel::make(ChainLibraryStore& libraryStore,
                                                                           SimulationExperimentStore& experimentStore,
                                                                           Environment environment) {
  // make_shared needs a public constructor, and the private tag type marks that constructor as
  // meant for this function. The model must be owned by a shared pointer, since start and the
  // callbacks take weak pointers from it.
  return std::make_shared<NativeChainWorkspaceModel>(MadeByMake{}, libraryStore, experimentStore, std::move(environment));
}

NativeChainWorkspaceModel::NativeChainWorkspaceModel(MadeByMake, ChainLibraryStore& libraryStore,
                                                     SimulationExperimentStore& experimentStore, Environment environment)
    : environment_(std::move(environment)), libraryStore_(libraryStore) {
  // The member is read here, not the parameter, which has already been moved from.
  alerts_ = environment_.alerts ? environment_.alerts : WorkspaceAlertPresenter::standard();
  defaults_ = environment_.defaults ? environment_.defaults : std::make_shared<QSettings>();
  statusToasts_ = std::make_unique<ZelvoraWorkspaceToastCenter>();
  // The path is copied so that the engine factory below can hold it by value and does not reach
  // back into the model.
  const std::filesystem::path helpers = environment_.bundle.bundleURL;
  simulatorUI_ = NativeSimulationViewModel::make(
      std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(helperExecutableURL(helpers, "Ostrel"))),
      [] { return ZelvoraReducedMotion::enabled(); });
  performance_ = std::make_shared<NativePerformanceRecorder>(environment_.variables);
  // Both graph hand-offs run on this one clock.
  const std::shared_ptr<ZelvoraFrameClock> clock = environment_.frameClock ? environment_.frameClock : ZelvoraFrameClock::standard();
  handoff_ = std::make_unique<ZelvoraGraphHandoff>(clock);
  canvasPull_ = std::make_unique<ZelvoraGraphHandoff>(clock);
  lifecycleGeneration_ = QUuid::createUuid();
  simulatorOpeningGeneration_ = QUuid::createUuid();
  simulation_ = std::make_shared<NativeSimulationController>(experimentStore,
                                                              [helpers] { return makeSimulationEngineClient(helpers); });
}

NativeChainWorkspaceModel::~NativeChainWorkspaceModel() {
  // The controllers' hooks hold the model weakly; the document's hooks go with the document.
  observations_.clear();
}

// True from the point where start enters the model in the table until stop takes it out, even if
// that start failed.
bool NativeChainWorkspaceModel::isOpen() const {
  for (const auto& entry : openModels())
    if (entry.lock().get() == this) return true;
  return false;
}

// The queued call goes through the event loop even when made on the main thread, so the work does
// not run inside the notification that asked for it. The locked pointer keeps the model alive
// until the work returns.
void NativeChainWorkspaceModel::later(std::function<void(NativeChainWorkspaceModel&)> work) {
  QMetaObject::invokeMethod(
      this,
      [weak = weak_from_this(), work = std::move(work)] {
        if (const auto model = weak.lock()) work(*model);
      },
      Qt::QueuedConnection);
}

void NativeChainWorkspaceModel::start(const NativeBundle& bundle) {
  // The document is the mark of a finished start. The failure paths below return before it is set,
  // which is what lets start be called again.
  if (*document_) return;

  // Only the first live model restores the draft.
  std::optional<ChainWorkspaceDraft> draft;
  if (!isOpen()) {
    auto& models = openModels();
    // Read before this model is added, as the table would not be empty afterwards. A second
    // attempt after a failure finds the model already listed, so it skips the draft and begins
    // from the starter text.
    const bool first = models.empty();
    models.push_back(weak_from_this());
    if (first) {
      try {
        draft = ChainWorkspaceDraftStore::loadSettingAsideUnreadable(nativeStorageDirectory());
      } catch (...) {
        startupError_ = errorDescription(std::current_exception());
        return;
      }
    }
  }

  // Kept in locals until the document exists, so a failure in the block below leaves the members
  // unset.
  auto source = std::make_shared<ChainSourceBridge>();
  auto tools = std::make_shared<NativeChainToolsBridge>();
  std::shared_ptr<ChainWorkspaceViewPreferences> preferences;
  std::shared_ptr<Document> document;
  try {
    preferences = std::make_shared<ChainWorkspaceViewPreferences>(tools, *defaults_, std::string(ChainWorkspaceViewPreferences::storageKey),
                                                                  draft ? std::optional(draft->preferences) : std::nullopt);
    const ChainWorkspaceViewPreferencesSnapshot& chosen = *preferences->snapshot();
    const Document::Operations operations = source->editOperations();
    // The starter text is parsed even when there is a draft, because the draft is restored into an
    // existing document.
    const ::ChainCanvasSnapshot starter =
        operations.parse(std::string(defaultChainText),
                         ::ChainCanvasDisplayOptions{chosen.probabilityDisplay, chosen.selfLoopDisplay, chosen.polarEdgeCurveStrength, false});
    document = Document::make(starter, operations, chosen.polarEdgeCurveStrength);
    if (draft) document->restoreWorkspaceDraft(*draft);
  } catch (...) {
    startupError_ = errorDescription(std::current_exception());
    // A draft that was read but cannot be used goes aside too, so that the draft a later window
    // saves does not replace it.
    if (draft) {
      try {
        ChainWorkspaceDraftStore::setAside(nativeStorageDirectory());
      } catch (const std::exception& error) {
        // Only logged: the startup error already holds the failure that matters to the user, and
        // it is not replaced by this one.
        qWarning("[Chain] The workspace draft could not be set aside: %s", error.what());
      }
    }
    return;
  }
  if (draft) canvasExpanded_ = draft->canvasExpanded;

  // From here on the start no longer returns early. The two preparations that follow catch their
  // own failures, so the window can open without builder previews or without the calculator.
  source_ = source;
  tools_ = tools;
  preferences_ = preferences;
  matrix_ = std::make_shared<ChainMatrixController>(tools);

  // The builder's catalogue previews, drawn without probabilities.
  std::vector<ChainBuilderKind> kinds(ChainBuilderKind::allCases().begin(), ChainBuilderKind::allCases().end());
  try {
    // The callback goes through buildBuilderChain, which needs source_, so the source has to be
    // published before this step.
    builderCatalog_.prepareValues(kinds, builderDisplayOptions, [weak = weak_from_this()](const ChainBuilderKind& kind) {
      const auto model = weak.lock();
      if (!model) throw BuilderNotReadyError();
      return model->buildBuilderChain(std::string(kind.rawValue()), engineJSONFromChainValue(ChainValue::object(kind.catalogParameters())),
                                      &systemRandomUnit);
    });
  } catch (const std::exception& error) {
    // The builder prepares its catalogue again when it opens.
    qWarning("[Chain] Builder catalogue could not be prepared: %s", error.what());
  }

  try {
    const std::shared_ptr<ChainDynamicsController> controller = makeDynamicsController(bundle);
    std::vector<ZelvoraMathPreparedBatch::Request> requests;
    std::vector<ChainDynamicsPreview> previews;
    for (const auto& [key, preview] : *controller->previewCards()) previews.push_back(preview);
    // Each preview's formulas are requested once per theme, so the one batch covers both the light
    // and the dark look.
    for (const char* theme : {"light", "dark"}) {
      std::vector<ZelvoraMathPreparedBatch::Request> themed = ChainDynamicsCatalogMath::formulaRequests(previews, theme);
      requests.insert(requests.end(), themed.begin(), themed.end());
    }
    std::shared_ptr<ZelvoraMathPreparedBatch> batch = ZelvoraMathPreparedBatch::build(requests);
    // Assigned only after both the controller and the batch were built, so a failure in either
    // leaves both members empty and the exception kept for later reporting.
    dynamicsMathBatch_ = batch;
    dynamics_ = controller;
  } catch (...) {
    dynamicsPreparationError_ = std::current_exception();
  }

  // Must come before observeDocument, which reads the document through the member without a null
  // check.
  setDocument(document);

  liveController_ = std::make_shared<ChainWorkspaceLiveController>(*source, *document, [weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->refreshDerivedState();
  });
  // The controller's change notices are passed on as the model's own, so a view that observes only
  // the model still hears of them.
  observations_.push_back(liveController_->objectWillChange().add([weak = weak_from_this()] {
    if (const auto model = weak.lock()) model->objectWillChange_.send();
  }));

  // A replaced graph may no longer hold the highlighted node, so the highlight goes together with
  // its edge redraw. Without a highlight the hook leaves a redraw request alone.
  document->onGraphReplacement = [weak = weak_from_this()] {
    const auto model = weak.lock();
    if (!model || !model->checkerHighlight_->has_value()) return;
    model->checkerHighlight_ = std::nullopt;
    model->edgeRedrawRequest_ = std::nullopt;
  };
  document->onApplied = [weak = weak_from_this()] {
    const auto model = weak.lock();
    if (!model) return;
    // Told as the picture shows the applied chain, not before it.
    const auto toast = [weak] {
      // Locked again inside the toast, because the canvas may run it long after the hook has
      // returned, when the model could be gone.
      if (const auto shown = weak.lock())
        shown->statusToasts_->show("Applied", ZelvoraWorkspaceToast::Kind::success, QString("chain-text-applied"));
    };
    // Without a canvas that reports its drawing there is nothing to wait for, and the toast shows
    // at once.
    if (model->canvasAhead_.whenDrawn) model->canvasAhead_.whenDrawn(toast);
    else toast();
  };

  refreshCanvasStyle();
  observePreferences();
  refreshDerivedState();
  wireLibraryAndCoordinates(document);
  // Needs the library set by the wiring above. The draft's baseline is paired with the restored
  // document's identity token.
  if (draft && *library_) (*library_)->notifyOpened(draft->baseline, document->state()->identityToken);

  exportController_ = WorkspaceExportController::make(
      ExportWorkspace::chain, [] { return std::optional<double>(); },
      [weak = std::weak_ptr<Document>(document)]() -> ::ChainCanvasSnapshot {
        const auto shown = weak.lock();
        if (!shown) throw std::runtime_error("The Chain graph is unavailable.");
        return shown->state()->graph;
      },
      [weak = weak_from_this()] {
        const auto model = weak.lock();
        // White on a dark theme and black on a light one; black also when the model is gone.
        return std::string(model && *model->underlyingDarkTheme_ ? "#ffffff" : "#000000");
      },
      [weak = weak_from_this()] {
        const auto model = weak.lock();
        return model ? *model->canvasStyle_ : NativeChainCanvasStyle::light();
      },
      [bridge = std::make_shared<NativeExportBridge>(bundle)](EngineJSON request) {
        // The handler owns the bridge through its capture, so the bridge lives as long as the
        // export controller keeps the handler.
        return NativeExportBridge::dispatchOnMainActor(bridge, std::move(request));
      });

  // Subscribed last, when the changes that start itself makes to the document are done.
  observeDocument();
}

void NativeChainWorkspaceModel::setDocument(std::shared_ptr<Document> document) {
  // Copied before the assignment, since the comparison afterwards needs the old pointer.
  const std::shared_ptr<Document> previous = *document_;
  document_ = std::move(document);
  documentDidChange(previous);
}

void NativeChainWorkspaceModel::documentDidChange(const std::shared_ptr<Document>& previous) {
  // Compares the pointers, not the contents: assigning the same document again keeps its content
  // object, and another document, or none, replaces it.
  if (*document_ == previous) return;
  documentContent_ = *document_ ? std::make_shared<WorkspaceDocumentContent<Document>>(*document_) : nullptr;
}

// The settings text comes from the caller, because it is not part of the document's state.
ChainLibraryWorkingCopy NativeChainWorkspaceModel::workingCopy(const Document&, const Document::State& state, std::string settings) {
  return {state.identityToken, state.graph, state.editorText, state.name, state.basedOnName, state.libraryEntry, std::move(settings),
          state.dynamicsMetadata, state.graphCoupling};
}

void NativeChainWorkspaceModel::wireLibraryAndCoordinates(const std::shared_ptr<Document>& document) {
  const QUuid generation = lifecycleGeneration_;
  const std::weak_ptr<NativeChainWorkspaceModel> weak = weak_from_this();
  const std::weak_ptr<Document> shown = document;
  // Makes the opening callback for saved entries or for samples, which differ only in the flag
  // passed on. The callback answers false when the model is gone or has been stopped since the
  // wiring.
  const auto opener = [weak, generation](bool isSample) {
    return [weak, generation, isSample](const ChainLibraryEntry& entry, const ChainPreparedLibraryEntry& prepared) {
      const auto model = weak.lock();
      if (!model || !model->isCurrent(generation)) return false;
      return model->openLibraryEntry(entry, ChainWorkspaceBuiltGraph{prepared.snapshot, prepared.coupling}, isSample);
    };
  };
  // The library's callbacks hold the document weakly, and the document's identity resolver below
  // holds the library weakly. A strong pointer on both sides would form a cycle and keep the two
  // alive for good.
  auto library = std::make_shared<ChainWorkspaceLibraryController>(
      source_, *tools_, libraryStore_,
      [shown] {
        const auto document = shown.lock();
        if (!document) return ChainLibraryWorkingCopy{};
        return workingCopy(*document, *document->state(), document->draftSettings());
      },
      [weak] {
        const auto model = weak.lock();
        // Pending editor text is applied first, so the library works on the chain the user has
        // typed. A model that is gone counts as a failed apply.
        return model && model->applyPendingText();
      },
      [shown](const ChainLibraryEntry& saved, const ChainLibraryWorkingCopy&) {
        if (const auto document = shown.lock()) document->attachLibraryEntry(saved);
      },
      opener(false),
      [shown](const std::string& name) {
        if (const auto document = shown.lock()) document->detachLibraryEntry(name);
      },
      [shown](const std::string& text, bool isError) {
        if (const auto document = shown.lock()) document->showMessage(text, isError);
      },
      opener(true), [] { return ChainSamplesCatalog::fetchEntries(); });

  document->identityResolver = [weakLibrary = std::weak_ptr<ChainWorkspaceLibraryController>(library)](const Document::State& state) {
    const auto library = weakLibrary.lock();
    if (!library) return state;
    // A graph without a division count is compared as having 12, so it gives the settings
    // {"angularDivisions":12}, the same text as a graph that states 12 itself.
    const std::int64_t divisions = state.graph->angularDivisions.value_or(12);
    const ChainLibraryIdentityAuthority authority = library->resolvedIdentity(
        {state.identityToken, state.graph, state.editorText, state.name, state.basedOnName, state.libraryEntry,
         "{\"angularDivisions\":" + std::to_string(divisions) + "}", state.dynamicsMetadata, state.graphCoupling});
    // Only the identity token, the two names and the library entry are taken from the library's
    // answer; the graph, the editor text and the rest of the state stay as they came in.
    Document::State resolved = state;
    resolved.identityToken = authority.identityToken;
    resolved.name = authority.name;
    resolved.basedOnName = authority.basedOnName;
    resolved.libraryEntry = authority.editingEntry;
    return resolved;
  };
  library_ = library;
  observations_.push_back(library->objectWillChange().add([weak] {
    if (const auto model = weak.lock()) model->objectWillChange_.send();
  }));

  auto coordinates = std::make_shared<ChainWorkspaceCoordinateController>(
      document, *tools_, library, document->state()->graph,
      [weak] {
        const auto model = weak.lock();
        return model && model->applyPendingText();
      },
      [weak] {
        const auto model = weak.lock();
        if (!model) return;
        // Drops what refers to the chain on screen: the selection, a rapid edge in progress and
        // the preview.
        model->clearSelection();
        if (const auto& document = *model->document_) {
          document->resetRapidEdge();
          document->clearPreview();
        }
      },
      [weak] {
        const auto model = weak.lock();
        if (!model) return;
        // Cleared before the derived state is refreshed, so that the refresh does not work from
        // the old distribution.
        model->startingDistribution_ = std::nullopt;
        if (const auto& document = *model->document_) document->requestFit();
        model->refreshDerivedState();
      },
      [weak]() -> std::optional<EngineJSON> {
        const auto model = weak.lock();
        // Without a calculator there is nothing to recover, and the restoring callback below
        // likewise does nothing.
        if (!model || !*model->dynamics_) return std::nullopt;
        return (*model->dynamics_)->calculatorRecovery();
      },
      [weak](const std::optional<EngineJSON>& recovery) {
        const auto model = weak.lock();
        if (model && *model->dynamics_) (*model->dynamics_)->restoreCalculatorRecovery(recovery);
      });
  coordinates_ = coordinates;
  observations_.push_back(coordinates->objectWillChange().add([weak] {
    if (const auto model = weak.lock()) model->objectWillChange_.send();
  }));
}

void NativeChainWorkspaceModel::observePreferences() {
  const QUuid generation = lifecycleGeneration_;
  // Marks the first delivery, which is swallowed so that subscribing does not start a reconcile.
  // It is shared because the callback may be copied and the copies must agree on it.
  auto skipping = std::make_shared<bool>(true);
  observations_.push_back((*preferences_)->snapshot().subscribe([weak = weak_from_this(), generation, skipping](const auto&) {
    if (std::exchange(*skipping, false)) return;
    const auto model = weak.lock();
    // While a reconcile is queued, further changes add no other: three changes in one turn give
    // one pass.
    if (!model || model->preferenceReconcilePending_) return;
    model->preferenceReconcilePending_ = true;
    model->later([generation](NativeChainWorkspaceModel& model) {
      if (!model.isCurrent(generation)) return;
      // Lowered before the work below, so a change made during that work queues a pass of its own.
      model.preferenceReconcilePending_ = false;
      if (!*model.preferences_) return;
      // Read when the work runs, not when it was queued, so the pass sees the last of several
      // changes.
      const ChainWorkspaceViewPreferencesSnapshot snapshot = *(*model.preferences_)->snapshot();
      model.objectWillChange_.send();
      if (const auto& document = *model.document_)
        document->setCurveStrength(snapshot.probabilityDisplay, snapshot.selfLoopDisplay, snapshot.polarEdgeCurveStrength);
      model.refreshCanvasStyle();
    });
  }));
}

void NativeChainWorkspaceModel::observeDocument() {
  const QUuid generation = lifecycleGeneration_;
  // The last state seen, without its viewport: panning and zooming reach nothing.
  auto change = std::make_shared<WorkspaceStateChange<Document::State>>();
  observations_.push_back((*document_)->state().subscribe([weak = weak_from_this(), generation, change](const Document::State& state) {
    if (!change->changed(state)) return;
    // The same gathering as for the preferences, with a flag of its own, so one kind of change
    // does not hold back the other.
    const auto model = weak.lock();
    if (!model || model->documentReconcilePending_) return;
    model->documentReconcilePending_ = true;
    model->later([generation](NativeChainWorkspaceModel& model) {
      if (!model.isCurrent(generation)) return;
      model.documentReconcilePending_ = false;
      model.objectWillChange_.send();
      model.refreshDerivedState();
    });
  }));
}

// Also works on a model that has not started or whose start failed, which is why the members that
// start sets are checked for null while those made by the constructor are not.
void NativeChainWorkspaceModel::stop() {
  // With this entry gone, a model started later can be the first in the table again and look for a
  // draft.
  std::erase_if(openModels(), [this](const std::weak_ptr<NativeChainWorkspaceModel>& entry) { return entry.lock().get() == this; });
  // Changed before anything is cancelled, so callbacks that the teardown sets off already count as
  // belonging to an ended life.
  lifecycleGeneration_ = QUuid::createUuid();
  simulatorOpeningGeneration_ = QUuid::createUuid();
  // The stop request goes out before the source is dropped, because the running coroutine watches
  // a token of it.
  if (simulatorOpeningTask_) simulatorOpeningTask_->request_stop();
  simulatorOpeningTask_.reset();
  if (simulatorConfigurationTask_) simulatorConfigurationTask_->request_stop();
  simulatorConfigurationTask_.reset();
  statusToasts_->removeAll();
  observations_.clear();
  // Reset by hand, as the queued work returns at the generation check before it would lower these
  // flags.
  preferenceReconcilePending_ = false;
  documentReconcilePending_ = false;
  pendingDynamicsKind_.reset();
  // Closed explicitly, since dropping this pointer would not end a batch that something else still
  // shares.
  if (const auto& batch = *dynamicsMathBatch_) batch->close();
  dynamicsMathBatch_ = nullptr;
  dynamicsReturnsToSimulator_ = false;
  openingRequested_ = false;
  if (const auto& coordinates = *coordinates_) coordinates->cancelPendingSwitch();
  simulatorUI_->cancelReadyAction(simulation_);
  if (matrix_) matrix_->cancel();
  if (const auto& dynamics = *dynamics_) dynamics->shutdown();
  if (const auto& analysis = *analysis_) analysis->shutdown();
  // A transition cut short by the stop still gets its report written.
  if (const std::optional<NativePerformanceRecorder::Report> report = performance_->cancelActiveTransition())
    writePerformanceReport(*report);
  transitionToken_.reset();
  handoff_->cancel();
  canvasPull_->cancel();
  canvasPullRoute_ = std::nullopt;
  canvasPullAnimating_ = false;
  simulatorVisible_ = false;
  simulatorAnimating_ = false;
  dynamicsVisible_ = false;
  // On a later turn; the task holds the simulation controller until its shutdown ends, so a pending
  // checkpoint is still written.
  QTimer::singleShot(0, [simulatorUI = simulatorUI_, simulation = simulation_] { shutDownSimulator(simulatorUI, simulation); });
}

// Both pointers are taken by value so that the coroutine's frame owns them: the timer drops the
// returned task at once, while the shutdown may still be suspended.
QCoro::Task<void> NativeChainWorkspaceModel::shutDownSimulator(std::shared_ptr<NativeSimulationViewModel> simulatorUI,
                                                               std::shared_ptr<NativeSimulationController> simulation) {
  // A second pointer, typed as the control interface, is moved into the call; the simulation
  // parameter keeps its own hold until the await has finished.
  std::shared_ptr<NativeSimulationControl> control = simulation;
  QCoro::Task<void> shutdown = simulatorUI->shutdown(std::move(control));
  co_await std::move(shutdown);
}

void NativeChainWorkspaceModel::setUnderlyingDarkTheme(bool dark) {
  // Set before the restyle, so that the new style is chosen with the new theme.
  underlyingDarkTheme_ = dark;
  refreshCanvasStyle();
}

void NativeChainWorkspaceModel::setCanvasPullView(ZelvoraHandoffCanvasView* view) {
  // Kept as a QPointer, which turns null by itself when the view is deleted, so the model does not
  // own the view.
  canvasPullView_ = view;
  canvasPull_->setView(view);
}

void NativeChainWorkspaceModel::setTransitionView(ZelvoraHandoffCanvasView* view) {
  transitionView_ = view;
  handoff_->setView(view);
}
