/*
 * Joins one window's graphs document to its controllers, preferences and export. make() constructs
 * the model first and then calls install(), because weak_from_this() yields a usable pointer only
 * once a shared_ptr owns the object. From then on document changes lead to properties requests,
 * preference changes reach the document and the builder catalogue, and notices of three
 * controllers are passed on as the model's own. On closing, the model saves a draft or has the
 * user asked, and returns an approval tied to the document's captured state.
 */
#include "GraphsWorkspace/GraphsWorkspaceModel.hpp"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <exception>
#include <utility>

#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Engine/VannicClient.hpp"
#include "Library/GraphsCanvasStyle.hpp"
#include "Graphs/GraphsWorkspaceDraftStore.hpp"
#include "Library/NativeGraphsSamplesCatalog.hpp"
#include "Library/NativeStorageDirectory.hpp"
#include "Library/SharedStores.hpp"
#include "Shell/NativeExportBridge.hpp"
#include "Shell/WorkspaceCloseQuestions.hpp"
#include "Shell/WorkspaceDraftInvalidValueError.hpp"
#include "Window/WorkspaceWindowSize.hpp"

using zelvora::EngineJSON;
using zelvora::GraphsDocument;
using zelvora::GraphsPreferencesSnapshot;

namespace {

// Two document states ask for the same properties when their graph and live edge sample agree.
struct PropertiesInput {
  // Equality covers just these two fields. Renaming the graph through State::name, for example,
  // leaves both equal and so causes no new analysis.
  std::string graphJSON;
  std::optional<GraphsCoupling> coupling;
  friend bool operator==(const PropertiesInput&, const PropertiesInput&) = default;
};

// The graph engine's analysis of one graph, each request under a new id.
zelvora::GraphsPropertiesController::Analyze vannicAnalyze(const std::filesystem::path& helpersFolder) {
  // An empty folder selects the lookup without a folder argument.
  const std::filesystem::path executable =
      helpersFolder.empty() ? zelvora::helperExecutableURL("Vannic") : zelvora::helperExecutableURL(helpersFolder, "Vannic");
  // Copies of the returned function share this one client, which lives as long as the last of
  // them.
  auto client =
      std::make_shared<zelvora::VannicClient>(std::make_shared<zelvora::MacCalculationEngineTransport>(zelvora::NativeEngineTransport(executable)));
  return [client](EngineJSON graph, std::stop_token stopToken) {
    EngineJSON::Object request{{"graph", std::move(graph)}};
    std::string requestID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    return client->execute("properties.analyze", std::move(request), std::move(requestID), {}, std::move(stopToken));
  };
}

}  // namespace

std::shared_ptr<GraphsWorkspaceModel> GraphsWorkspaceModel::make(std::shared_ptr<GraphsDocument> document,
                                                                 std::optional<GraphsPreferencesSnapshot> restoredDraft, bool canvasExpanded,
                                                                 Environment environment) {
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<GraphsWorkspaceModel> model(new GraphsWorkspaceModel(std::move(document), canvasExpanded));
  model->install(std::move(restoredDraft), std::move(environment));
  return model;
}

GraphsWorkspaceModel::GraphsWorkspaceModel(std::shared_ptr<GraphsDocument> document, bool canvasExpanded)
    : document_(std::move(document)) {
  documentContent_ = std::make_unique<WorkspaceDocumentContent<GraphsDocument>>(document_);
  canvasExpanded_ = canvasExpanded;
  interactions_ = GraphsInteractionController::make(document_);
}

void GraphsWorkspaceModel::install(std::optional<GraphsPreferencesSnapshot> restoredDraft, Environment environment) {
  // The closures below lock this pointer each time they run. Several are stored in objects the
  // model itself owns, such as the document, so a strong pointer would form a cycle and the model
  // would never be destroyed.
  const std::weak_ptr<GraphsWorkspaceModel> weak = weak_from_this();
  alerts_ = environment.alerts ? environment.alerts : WorkspaceAlertPresenter::standard();

  properties_ = std::make_shared<zelvora::GraphsPropertiesController>(vannicAnalyze(environment.helpersFolder));
  library_ = std::make_shared<zelvora::GraphsLibraryController>(document_, zelvora::sharedGraphLibraryStore(),
                                                                [] { return zelvora::NativeGraphsSamplesCatalog::fetch(); });
  coordinates_ = std::make_shared<zelvora::GraphsCoordinateController>(
      document_, library_,
      [weak] {
        if (const auto model = weak.lock()) model->interactions_->resetForGraphReplacement();
      },
      nullptr);

  // Settings made here are kept in a member declared before preferences_, so they are destroyed
  // after the preferences that were built on them.
  QSettings* userDefaults = environment.userDefaults;
  if (userDefaults == nullptr) {
    ownedUserDefaults_ = std::make_unique<QSettings>();
    userDefaults = ownedUserDefaults_.get();
  }
  try {
    preferences_ = std::make_unique<zelvora::GraphsPreferences>(*userDefaults, std::string(zelvora::GraphsPreferences::storageKey),
                                                                std::move(restoredDraft));
  } catch (const std::exception& error) {
    // A failure here does not stop the creation. The model goes on without preferences: the error
    // text is published, autoFit() does nothing and saveWorkspaceDraft() throws.
    startupError_ = std::string(error.what());
  }
  if (preferences_) {
    const GraphsPreferencesSnapshot& snapshot = *preferences_->snapshot();
    // The document takes the preferences first, because the builder catalogue is prepared from the
    // document's display options.
    document_->setViewPreferences(snapshot.edgeLabelDisplay, snapshot.selfLoopDisplay, snapshot.polarEdgeCurveStrength);
    refreshBuilderCatalog();
    auto delivered = std::make_shared<bool>(false);
    observations.push_back(preferences_->snapshot().subscribe([weak, delivered](const GraphsPreferencesSnapshot& next) {
      // Subscribing delivers the current snapshot at once, and that one was applied just above. On
      // the first call exchange() returns the old false, so the closure returns; on the second it
      // returns true and the preferences are applied.
      if (!std::exchange(*delivered, true)) return;
      if (const auto model = weak.lock()) model->applyPreferences(next);
    }));
  }
  // Also reached without preferences; the previews then use the display options the document
  // already has.
  refreshBuilderCatalog();

  document_->onAutoFit = [weak] {
    if (const auto model = weak.lock()) model->autoFit();
  };
  interactions_->onNodeGeometryChange = [weak] {
    if (const auto model = weak.lock()) model->autoFit();
  };
  document_->onLiveParametersExpand = [weak] {
    // A counter and not a flag, so that two requests in a row are two changes: 0 becomes 1, then
    // 2.
    if (const auto model = weak.lock()) model->liveExpandRequest_ = *model->liveExpandRequest_ + 1;
  };

  // An observer of the model also hears of changes in these three controllers. The properties
  // controller is not among them; the sidebar subscribes to it directly.
  const auto forward = [weak] {
    if (const auto model = weak.lock()) model->objectWillChange_.send();
  };
  observations.push_back(interactions_->objectWillChange().add(forward));
  observations.push_back(library_->objectWillChange().add(forward));
  observations.push_back(coordinates_->objectWillChange().add(forward));

  // The current state arrives at once, so the first properties request leaves during creation.
  auto last = std::make_shared<std::optional<PropertiesInput>>();
  observations.push_back(document_->state().subscribe([weak, document = document_, last](const GraphsDocument::State& state) {
    PropertiesInput input{state.graph.graphJSON, state.graphCoupling()};
    // An optional without a value equals no input, so the first state passes. Later states pass
    // only when the graph text or the coupling differs from the last one recorded.
    if (*last == input) return;
    *last = std::move(input);
    if (const auto model = weak.lock()) model->refreshProperties(state);
  }));
}

// Reads the graph from its JSON text before asking for properties. The caller has already recorded
// the input, so text that fails to read is not tried again until the text or the coupling changes.
void GraphsWorkspaceModel::refreshProperties(const GraphsDocument::State& state) {
  std::optional<GraphsGraph> graph;
  try {
    graph = document_->source().graph(state.graph.graphJSON);
  } catch (const std::exception&) {
    return;  // a graph that does not read keeps the rows shown
  }
  properties_->update(*graph, state.graphCoupling());
}

// Keeps the order used at creation, the document before the catalogue. The notice is sent by hand
// because preferences_ is not one of the objects whose notices are forwarded.
void GraphsWorkspaceModel::applyPreferences(const GraphsPreferencesSnapshot& snapshot) {
  document_->setViewPreferences(snapshot.edgeLabelDisplay, snapshot.selfLoopDisplay, snapshot.polarEdgeCurveStrength);
  refreshBuilderCatalog();
  objectWillChange_.send();
}

void GraphsWorkspaceModel::refreshBuilderCatalog() {
  const auto& kinds = GraphsBuilderKind::allCases();
  const std::vector<GraphsBuilderKind> keys(kinds.begin(), kinds.end());
  // This closure captures a plain this, and the one below refers to it by reference, so the cache
  // may call them only until prepareValues() returns.
  const GraphsBuilderKind::Prepare prepare = [this](const std::string& kind, const EngineJSON& parameters,
                                                    const zelvora::GraphsSource::RandomSource& random) {
    return document_->prepareBuilder(kind, parameters, random);
  };
  try {
    builderCatalog_.prepareValues(keys, *document_->displayOptions(),
                                  [&prepare](const GraphsBuilderKind& kind) { return kind.prepareCatalogPreview(prepare); });
  } catch (const std::exception& error) {
    // A failed preview is reported through the document and does not leave this method, so
    // creation and preference changes carry on.
    document_->report(error);
  }
}

void GraphsWorkspaceModel::autoFit() {
  // Asks for a fit only when the stored setting is exactly "on".
  if (preferences_ && preferences_->snapshot()->autoFit == "on") document_->requestFit();
}

void GraphsWorkspaceModel::applyWindowSize(double width, double height) {
  const NativeWorkspaceWindowSizePolicy size{width, height};
  // Before the first call no size is held, which equals no size, so the first one is recorded
  // whatever it is.
  if (*windowSizePolicy_ == size) return;
  windowSizePolicy_ = size;
}

// The width only overrides the stored flag and never changes it. With the flag false, a window 700
// points wide counts as expanded; widened to 900 it is collapsed again. Before a size is known the
// flag alone decides.
bool GraphsWorkspaceModel::isCanvasExpanded() const {
  return *canvasExpanded_ || (windowSizePolicy_->has_value() && (*windowSizePolicy_)->width < NativeWorkspaceWindowSizePolicy::narrowWidth);
}

void GraphsWorkspaceModel::toggleCanvasFullscreen() {
  if (const auto& size = *windowSizePolicy_) {
    // In a narrow window the canvas counts as expanded whatever the flag says, so a toggle would
    // show nothing now and surprise the user after widening.
    if (size->width < NativeWorkspaceWindowSizePolicy::narrowWidth) return;
    if (size->width < NativeWorkspaceWindowSizePolicy::minimumWidth || size->height < NativeWorkspaceWindowSizePolicy::minimumHeight)
      return;
  }
  // The selection, a half-made edge and a running pointer session end before the flag flips, so
  // none of them carries over into the resized canvas. A refused toggle leaves them alone.
  interactions_->selection() = std::nullopt;
  interactions_->pendingEdgeFromID() = std::nullopt;
  interactions_->cancelCanvasPointerSession();
  canvasExpanded_ = !*canvasExpanded_;
}

bool GraphsWorkspaceModel::isLibraryPresented() const {
  if (!library_) return false;
  return *library_->isLibraryVisible() || library_->saveSession()->has_value() || library_->deleteSession()->has_value();
}

QCoro::Task<void> GraphsWorkspaceModel::openLibrary() {
  // The local pointer keeps the controller alive while the coroutine is suspended, even if the
  // model goes meanwhile.
  const std::shared_ptr<zelvora::GraphsLibraryController> library = library_;
  if (!library) co_return;
  auto openingLibrary = library->openLibrary();
  co_await std::move(openingLibrary);
}

// Later calls return the same controller. It is given functions and not values, so the graph, the
// colours and the curve strength are read when it asks for them. The document is held strongly,
// the model weakly; without the model the answers are no curve strength, "#000000" and the light
// style.
WorkspaceExportController& GraphsWorkspaceModel::exportController() {
  if (exportController_) return *exportController_;
  const std::weak_ptr<GraphsWorkspaceModel> weak = weak_from_this();
  const std::shared_ptr<GraphsDocument> document = document_;
  auto bridge = std::make_shared<NativeExportBridge>();
  exportController_ = WorkspaceExportController::make(
      zelvora::ExportWorkspace::graphs,
      [weak]() -> std::optional<double> {
        const auto model = weak.lock();
        return model ? model->document_->displayOptions()->polarEdgeCurveStrength : std::nullopt;
      },
      [document] { return document->state()->graph; },
      [weak]() -> std::string {
        const auto model = weak.lock();
        return model && model->underlyingDarkTheme ? "#ffffff" : "#000000";
      },
      [weak]() -> NativeChainCanvasStyle {
        const auto model = weak.lock();
        if (!model) return NativeChainCanvasStyle::light();
        // The theme chooses the base style; the preferences, when present, are then applied on top
        // of it.
        const NativeChainCanvasStyle& base = model->underlyingDarkTheme ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
        return model->preferences_ ? graphsCanvasStyle(*model->preferences_, base) : base;
      },
      [bridge](EngineJSON request) { return NativeExportBridge::dispatchOnMainActor(bridge, std::move(request)); });
  return *exportController_;
}

void GraphsWorkspaceModel::saveWorkspaceDraft() {
  if (!preferences_) throw WorkspaceDraftInvalidValueError();
  zelvora::GraphsWorkspaceDraft draft;
  draft.version = zelvora::GraphsWorkspaceDraft::currentVersion;
  draft.recovery = document_->captureRecovery();
  std::optional<ChainBounds>& viewport = draft.recovery.state.viewport;
  // viewport refers into the draft's own copy, so the conversion does not touch the document.
  // Without a viewport or a canvas view the captured value is written as it is.
  if (viewport && interactions_->canvasView) viewport = WorkspaceWindowSize::atDefaultSize(*viewport, *interactions_->canvasView);
  draft.preferences = *preferences_->snapshot();
  // The stored flag, not isCanvasExpanded(): a window that is merely narrow must not come back
  // expanded at a larger size.
  draft.canvasExpanded = *canvasExpanded_;
  zelvora::GraphsWorkspaceDraftStore::write(draft, zelvora::nativeStorageDirectory());
}

bool GraphsWorkspaceModel::mayShowWhenAsked(bool isLastWindow) const {
  return WorkspaceCloseQuestions::mayShowWhenAsked(library_, isLastWindow);
}

QCoro::Task<std::optional<WorkspaceCloseApproval>> GraphsWorkspaceModel::closeApproval(QWidget* window, bool isLastWindow) {
  // What is needed after the question is put into locals now, because the window and the model may
  // both be gone by the time the user answers. The QPointer then becomes null, and the weak
  // pointer fails to lock.
  const std::weak_ptr<GraphsWorkspaceModel> weak = weak_from_this();
  QPointer<QWidget> shownWindow = window;
  const std::shared_ptr<zelvora::GraphsLibraryController> library = library_;
  if (!library) co_return WorkspaceCloseApproval::always();
  QCoro::Task<bool> asking = WorkspaceCloseQuestions::mayClose(
      library, isLastWindow, [this] { saveWorkspaceDraft(); }, alerts_, shownWindow, "Your unsaved graph changes will be lost if you discard them.");
  if (!co_await std::move(asking)) co_return std::nullopt;

  // Made last, so that a completed save is part of what the approval saw.
  const auto model = weak.lock();
  if (!model) co_return std::nullopt;
  const std::weak_ptr<GraphsDocument> document = model->document_;
  // The approval keeps a copy of the recovery value and compares it with a new capture when it is
  // checked. An edit made between the answer and the close makes the two differ, and the approval
  // no longer holds; nor does it once the document is gone.
  co_return WorkspaceCloseApproval{[document, recovery = model->document_->captureRecovery()] {
    const auto current = document.lock();
    return current && current->captureRecovery() == recovery;
  }};
}
