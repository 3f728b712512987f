#pragma once
// The model of one chain workspace window. It owns and ties together the window's chain document,
// the chain source and tools, the view preferences, the coordinate-mode, live-parameter, library,
// analysis, export, dynamics, simulation and matrix controllers, the toasts and the two graph
// hand-offs, and keeps what follows from the chain (probability rows, zero-probability edges, the
// starting distribution's readiness, obstructed straight edges, the calculator's inputs). Views
// observe it; every method runs on the main thread.
//
// Life: made, started once (a failed start may be tried again), stopped once. Each life has a
// generation; observations and tasks capture it when they begin and do nothing once it changed.
// The first model of the process to start restores the saved workspace draft; the last window to
// close writes it. Made with make(): hooks, observations and tasks hold the model weakly.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSettings>
#include <QSizeF>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include "Canvas/CanvasInputCommand.hpp"
#include "ChainDrawing/CanvasScenePreparation.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Chain/ChainPoint.hpp"
#include "ChainWorkspace/NativeChainInspectorSelection.hpp"
#include "ChainWorkspace/NativeChainToolRoute.hpp"
#include "ChainWorkspace/NativeChainToolsBridge.hpp"
#include "Dynamics/ChainDynamicsGraphSignatures.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryWorkingCopy.hpp"
#include "Kit/ZelvoraGraphHandoff.hpp"
#include "Kit/ZelvoraHandoffCanvasView.hpp"
#include "Kit/ZelvoraWorkspaceToastCenter.hpp"
#include "Observation/Published.hpp"
#include "Scene/CanvasEdgeRedrawRequest.hpp"
#include "Shell/ChainSourceBridge.hpp"
#include "Shell/NativePerformanceRecorder.hpp"
#include "Shell/NativeResources.hpp"
#include "Shell/NativeWorkspaceWindowSizePolicy.hpp"
#include "Shell/WorkspaceAlertPresenter.hpp"
#include "Shell/WorkspaceCloseParticipant.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"
#include "Simulation/NativeSimulationConditionKind.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "Tools/ChainBuilderKind.hpp"
#include "Tools/ChainStartingMass.hpp"
#include "Tools/ChainZeroEdgeGroup.hpp"
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceProbabilityRow.hpp"
#include "Workspace/WorkspaceBuilderCatalogCache.hpp"

class ChainAnalysisController;
class QKeyEvent;
class QWidget;
class WorkspaceExportController;
class ZelvoraFrameClock;
class ZelvoraHandoffCanvasView;
class ZelvoraMathPreparedBatch;

namespace zelvora {
class ChainDynamicsController;
class ChainLibraryStore;
class ChainMatrixController;
class ChainWorkspaceCoordinateController;
class ChainWorkspaceLibraryController;
class ChainWorkspaceLiveController;
class ChainWorkspaceViewPreferences;
class NativeSimulationController;
class NativeSimulationViewModel;
class SimulationExperimentStore;
struct ChainLibraryEntry;
struct ChainWorkspaceDraft;
} // namespace zelvora

class NativeChainWorkspaceModel : public QObject,
                                  public WorkspaceCloseParticipant,
                                  public std::enable_shared_from_this<NativeChainWorkspaceModel> {
 public:
  // The node the probability checker points at and whether its probabilities are valid.
  struct CheckerHighlight {
    std::string nodeID;
    bool isGood = false;
    friend bool operator==(const CheckerHighlight&, const CheckerHighlight&) = default;
  };

  // One communication a straight edge draws: the edge in a directed chain, else the pair of its
  // ends, the smaller id first.
  struct ObstructedCommunication {
    std::optional<std::string> edgeID;
    std::string first;
    std::string second;
    friend auto operator<=>(const ObstructedCommunication&, const ObstructedCommunication&) = default;
  };

  using BuilderCatalog = zelvora::WorkspaceBuilderCatalogCache<zelvora::ChainBuilderKind, ::ChainCanvasDisplayOptions,
                                                               zelvora::ChainWorkspaceBuiltGraph>;
  using Document = zelvora::ChainWorkspaceDocument;

  // What the model reaches outside itself. Tests give their own; the application takes the
  // defaults.
  struct Environment {
    // Where the engines lie; the application's own folder.
    NativeBundle bundle = NativeBundle::main();
    // The user defaults of the view preferences; the application's when none.
    std::shared_ptr<QSettings> defaults;
    // The clock of the two graph hand-offs; the display's when none.
    std::shared_ptr<ZelvoraFrameClock> frameClock;
    // The close questions; window-modal message boxes when none.
    std::shared_ptr<WorkspaceAlertPresenter> alerts;
    // The variables the performance recorder and its report file read.
    std::map<std::string, std::string> variables = NativePerformanceRecorder::processEnvironment();
  };

  // Reads no file and starts no engine. The stores are the process's and must outlive the model.
  static std::shared_ptr<NativeChainWorkspaceModel> make(zelvora::ChainLibraryStore& libraryStore,
                                                         zelvora::SimulationExperimentStore& experimentStore,
                                                         Environment environment);
  static std::shared_ptr<NativeChainWorkspaceModel> make(zelvora::ChainLibraryStore& libraryStore,
                                                         zelvora::SimulationExperimentStore& experimentStore);
  ~NativeChainWorkspaceModel() override;
  NativeChainWorkspaceModel(const NativeChainWorkspaceModel&) = delete;
  NativeChainWorkspaceModel& operator=(const NativeChainWorkspaceModel&) = delete;

  // The six lines a new window starts from.
  static constexpr std::string_view defaultChainText = "directed\ncartesian\nnode A 0 0 uniform\nnode B 2 0\nedge A B\nedge A A";
  static constexpr const char* profileOutputVariable = "ZELVORA_NATIVE_PROFILE_OUTPUT";

  // ---- Lifecycle ---------------------------------------------------------------------------

  // The one-time start; returns at once while a document exists. Failures end in startupError
  // (no document) or dynamicsPreparationError (no calculator).
  void start(const NativeBundle& bundle);
  // Ends this life: observations and tasks go, the calculator and analysis shut down, the
  // simulator closes; the document and controllers stay. A stopped model does not start again.
  void stop();
  QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget* window, bool isLastWindow) override;
  bool mayShowWhenAsked(bool isLastWindow) const override;

  // ---- Published state ---------------------------------------------------------------------

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  // Assigning it goes through setDocument.
  const zelvora::Published<std::shared_ptr<Document>>& document() const { return document_; }
  const std::shared_ptr<WorkspaceDocumentContent<Document>>& documentContent() const { return documentContent_; }
  const zelvora::Published<bool>& underlyingDarkTheme() const { return underlyingDarkTheme_; }
  // Written by the workspace view; restyles the canvas.
  void setUnderlyingDarkTheme(bool dark);
  const zelvora::Published<NativeChainCanvasStyle>& canvasStyle() const { return canvasStyle_; }
  const zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceViewPreferences>>& preferences() const { return preferences_; }
  const zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceCoordinateController>>& coordinates() const { return coordinates_; }
  const zelvora::Published<bool>& canvasExpanded() const { return canvasExpanded_; }
  const zelvora::Published<std::optional<NativeWorkspaceWindowSizePolicy>>& windowSizePolicy() const { return windowSizePolicy_; }
  ZelvoraWorkspaceToastCenter& statusToasts() const { return *statusToasts_; }
  const zelvora::Published<std::shared_ptr<ChainAnalysisController>>& analysis() const { return analysis_; }
  const zelvora::Published<std::shared_ptr<Document>>& analysisDocument() const { return analysisDocument_; }
  const zelvora::Published<std::shared_ptr<WorkspaceExportController>>& exportController() const { return exportController_; }
  const zelvora::Published<std::optional<CheckerHighlight>>& checkerHighlight() const { return checkerHighlight_; }
  const zelvora::Published<std::vector<zelvora::ChainWorkspaceProbabilityRow>>& probabilityRows() const { return probabilityRows_; }
  const std::shared_ptr<zelvora::ChainWorkspaceLiveController>& liveController() const { return liveController_; }
  const zelvora::Published<std::int64_t>& liveExpandRequest() const { return liveExpandRequest_; }
  const zelvora::Published<std::shared_ptr<NativeChainToolsBridge>>& tools() const { return tools_; }
  const zelvora::Published<std::optional<NativeChainToolRoute>>& tool() const { return tool_; }
  // Every writer goes through here: the tool-change rules run after each assignment.
  void setTool(std::optional<NativeChainToolRoute> route);
  const zelvora::Published<std::optional<NativeChainToolRoute>>& canvasPullRoute() const { return canvasPullRoute_; }
  const zelvora::Published<bool>& canvasPullAnimating() const { return canvasPullAnimating_; }
  const zelvora::Published<std::vector<zelvora::ChainZeroEdgeGroup>>& zeroEdges() const { return zeroEdges_; }
  const zelvora::Published<std::optional<std::vector<zelvora::ChainStartingMass>>>& startingDistribution() const {
    return startingDistribution_;
  }
  const zelvora::Published<bool>& startingDistributionReady() const { return startingDistributionReady_; }
  const zelvora::Published<std::optional<std::string>>& pendingEdgeFromID() const { return pendingEdgeFromID_; }
  // Written through the positioned inspector's begin-edge action.
  void setPendingEdgeFromID(std::optional<std::string> nodeID) { pendingEdgeFromID_ = std::move(nodeID); }
  const zelvora::Published<std::optional<NativeChainInspectorSelection>>& selection() const { return selection_; }
  const zelvora::Published<std::optional<CanvasEdgeRedrawRequest>>& edgeRedrawRequest() const { return edgeRedrawRequest_; }
  const zelvora::Published<std::optional<std::string>>& startupError() const { return startupError_; }
  const zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceLibraryController>>& library() const { return library_; }
  zelvora::Published<bool>& clearConfirmation() { return clearConfirmation_; }
  const zelvora::Published<bool>& clearConfirmation() const { return clearConfirmation_; }
  BuilderCatalog& builderCatalog() { return builderCatalog_; }
  zelvora::Published<bool>& builderVisible() { return builderVisible_; }
  const zelvora::Published<bool>& builderVisible() const { return builderVisible_; }
  const zelvora::Published<bool>& simulatorVisible() const { return simulatorVisible_; }
  const zelvora::Published<bool>& simulatorAnimating() const { return simulatorAnimating_; }
  const zelvora::Published<bool>& simulatorMatrixInvalid() const { return simulatorMatrixInvalid_; }
  const zelvora::Published<std::shared_ptr<Document>>& simulatorDocument() const { return simulatorDocument_; }
  const zelvora::Published<std::optional<std::string>>& simulatorStartID() const { return simulatorStartID_; }
  const zelvora::Published<bool>& simulatorUsesDistribution() const { return simulatorUsesDistribution_; }
  const zelvora::Published<std::optional<zelvora::ChainDynamicsInputs>>& simulatorConditionDraft() const {
    return simulatorConditionDraft_;
  }
  const zelvora::Published<std::shared_ptr<zelvora::ChainDynamicsController>>& dynamics() const { return dynamics_; }
  const std::exception_ptr& dynamicsPreparationError() const { return dynamicsPreparationError_; }
  zelvora::Published<bool>& dynamicsVisible() { return dynamicsVisible_; }
  const zelvora::Published<bool>& dynamicsVisible() const { return dynamicsVisible_; }
  const zelvora::Published<std::shared_ptr<ZelvoraMathPreparedBatch>>& dynamicsMathBatch() const { return dynamicsMathBatch_; }
  const zelvora::Published<std::shared_ptr<Document>>& dynamicsDocument() const { return dynamicsDocument_; }
  const zelvora::Published<std::optional<std::string>>& simulatorError() const { return simulatorError_; }
  // The workspace view clears the error once its alert goes.
  void clearSimulatorError() { simulatorError_ = std::nullopt; }

  const std::shared_ptr<zelvora::NativeSimulationController>& simulation() const { return simulation_; }
  const std::shared_ptr<zelvora::NativeSimulationViewModel>& simulatorUI() const { return simulatorUI_; }
  const std::shared_ptr<zelvora::ChainMatrixController>& matrix() const { return matrix_; }
  const std::shared_ptr<NativePerformanceRecorder>& performance() const { return performance_; }
  ZelvoraGraphHandoff& handoff() const { return *handoff_; }
  ZelvoraGraphHandoff& canvasPull() const { return *canvasPull_; }
  const std::shared_ptr<ChainSourceBridge>& source() const { return source_; }
  // How far the analysis panel's graph may reach past its frame, into the window's margin of 24
  // points around the panel's layout: its ends stay a little inside the window and off the panel,
  // which lies 32 points beyond the frame.
  static constexpr double analysisGraphReach = 20;
  // The viewport the analysis panel shows its graph in within a frame of `frame`: the states zoomed
  // in, as far as keeps the drawing within its reach of the frame. Throws ChainSourceError without
  // a source, and the source's errors.
  ChainBounds analysisGraphBounds(const ChainCanvasSnapshot& snapshot, QSizeF frame) const;
  const QUuid& lifecycleGeneration() const { return lifecycleGeneration_; }
  const std::optional<std::set<ObstructedCommunication>>& obstructedCommunications() const { return obstructedCommunications_; }
  // The table of live chain workspace models holds this one.
  bool isOpen() const;

  // ---- Views the animations use (weak) -------------------------------------------------------

  void setCanvasView(QWidget* view) { canvasView_ = view; }
  // The overlay the canvas pull draws in; its coordinates are the pull's.
  void setCanvasPullView(ZelvoraHandoffCanvasView* view);
  void setCanvasPullDestination(QWidget* view) { canvasPullDestination_ = view; }
  // An opening pull waits for its destination panel's graph and the overlay.
  bool canvasPullOpening() const { return canvasPullOpening_; }
  // Counts the pulls begun afresh: the same route closed and asked for again is a new pull, with
  // views of its own.
  std::uint64_t canvasPullNumber() const { return canvasPullNumber_; }
  void setStageView(QWidget* view) { stageView_ = view; }
  // The overlay of the simulator hand-off; every hand-off frame is in its coordinates.
  void setTransitionView(ZelvoraHandoffCanvasView* view);

  // ---- Derived state -----------------------------------------------------------------------

  void refreshDerivedState();
  void refreshCanvasStyle();
  void setCheckerHighlight(const std::string& nodeID, bool isGood);
  // The checker stops pointing: no highlight and no edge redraw.
  void clearCheckerHighlight() {
    checkerHighlight_ = std::nullopt;
    edgeRedrawRequest_ = std::nullopt;
  }
  void applyStartingDistribution(std::optional<std::vector<zelvora::ChainStartingMass>> masses);
  void setPreferencesEditing(bool editing);

  // ---- Drafts and closing --------------------------------------------------------------------

  // Writes the workspace draft into the storage folder. Throws.
  void saveWorkspaceDraft();
  bool isLibraryOverlayActive() const;
  // Starts the chain over from the starter text, in polar coordinates when the chain is polar.
  void clearLocalDraft();

  // ---- Editing and selection -----------------------------------------------------------------

  void clearSelection();
  void selectNode(const std::string& nodeID, bool redrawsEdges);
  bool edgeExists(const std::string& from, const std::string& to) const;
  void handleNodeClick(const std::string& nodeID);
  void handleEdgeClick(const std::string& edgeID);
  bool handleCanvasCommand(CanvasInputCommand command);
  // Where the positioned inspector attaches, for a container frame in window content coordinates
  // (top left origin) and the inspector's size, clear of `controls` (relative to the container)
  // where it can be. Throws.
  std::optional<QPointF> selectionAnchor(const QRectF& container, const QSizeF& size, const std::vector<ChainBounds>& controls = {});
  void applySourceMutation(const std::string& name, const zelvora::EngineJSON& arguments);
  bool applyEditorText();
  // Applies the editor text as applyEditorText does, with the text parsed and drawn on a worker
  // thread: the chain on screen stays, and the window answers, until the new one is ready. A later
  // Apply (or applyEditorText) supersedes one still running, whose result is dropped; so is a
  // result whose editor text or chain changed meanwhile, as the newer state stands.
  void startEditorTextApply();
  // An Apply is running on the worker thread.
  const zelvora::Published<bool>& applyingText() const { return applyingText_; }
  // Ends the running Apply: its result is dropped, the chain on screen and the editor's text stay.
  void cancelEditorTextApply();
  // An Apply's chain is in the document and the canvas has not drawn it yet: the summary and the
  // "Applied" toast wait for the picture, and the busy indicator stays.
  const zelvora::Published<bool>& applyDrawing() const { return applyDrawing_; }
  // The canvas that shows the chain, asked as an Apply starts what it would lay a new chain out
  // with (none: it builds the scene itself), so that the worker makes the chain's graph and scene
  // too; handed that preparation on this thread just before the chain is applied.
  // `whenDrawn` runs its callback once the canvas shows the document's chain (at once when it
  // does, or when there is no canvas to draw it).
  struct CanvasAhead {
    std::function<std::optional<CanvasScenePreparation::Plan>()> plan;
    std::function<void(std::shared_ptr<CanvasScenePreparation>)> take;
    std::function<void(std::function<void()>)> whenDrawn;
  };
  void setCanvasAhead(CanvasAhead ahead) { canvasAhead_ = std::move(ahead); }
  // Throws the document's and the source's errors.
  void applyGeneratedChain(const zelvora::ChainWorkspaceBuiltGraph& built);
  // A preset family's chain as the builder and its catalogue draw it: without probabilities.
  // Throws before the start and for parameters the family refuses.
  static inline const ::ChainCanvasDisplayOptions builderDisplayOptions{"hide", "show", std::nullopt, false};
  zelvora::ChainWorkspaceBuiltGraph buildBuilderChain(const std::string& key, const zelvora::EngineJSON& parameters,
                                                      const std::function<double()>& random) const;
  void applyToolResult(const ::ChainCanvasSnapshot& snapshot);
  void removeZeroProbabilityEdges(const std::vector<std::string>& edgeIDs);
  bool openZeroEdgeRemoval();
  bool openLibraryEntry(const zelvora::ChainLibraryEntry& entry, const zelvora::ChainWorkspaceBuiltGraph& prepared, bool isSample);
  void setCanvasFrame(const std::string& value);
  void setAutoFit(const std::string& value);

  // ---- Tool routes, keyboard, fullscreen and canvas pull ---------------------------------------

  bool openAnalysis();
  void openExport();
  // Shows the library and waits for its reload; true when it showed it.
  QCoro::Task<bool> showLibrary();
  void applyWindowSize(double width, double height);
  bool isCanvasExpanded() const;
  void toggleCanvasFullscreen();
  bool isCommandShortcut(const QKeyEvent& event) const;
  bool handleKeyDown(const QKeyEvent& event);
  // Starts a waiting opening pull once its views are in a window.
  QCoro::Task<void> scheduleCanvasPull();
  void runCanvasPull(bool opening);
  void reverseCanvasPull();
  void finishCanvasPull(bool landedOpen);

  // ---- Simulator -----------------------------------------------------------------------------

  void openSimulator(bool restoringExperiment);
  void closeSimulator();
  QCoro::Task<void> scheduleSimulatorHandoff();
  void runSimulatorHandoff();
  // Throws the hand-off's errors.
  void startSimulatorHandoff(bool opening, const QRectF& sourceFrame, const QRectF& destinationFrame, const ChainBounds& sourceBounds,
                             const ChainBounds& destinationBounds);
  void finishSimulatorTransition(bool visible);
  void writePerformanceReport(const NativePerformanceRecorder::Report& report);
  // Configures the run's start and end condition. Throws; a changed life throws CancellationError.
  QCoro::Task<void> configureSimulator(std::optional<zelvora::NativeSimulationEndCondition> condition, bool usesDistribution,
                                       std::optional<std::string> startID);
  // A calculator card hands its condition to the simulator.
  void updateSimulatorCondition(const std::string& kind, const zelvora::ChainDynamicsInputs& inputs);
  // The stage asks for the calculator card of a condition kind.
  void requestConditionCard(zelvora::NativeSimulationConditionKind kind);

  // ---- Dynamics calculator -----------------------------------------------------------------------

  // Throws.
  std::shared_ptr<zelvora::ChainDynamicsController> makeDynamicsController(const NativeBundle& bundle);
  void openDynamics();
  // Throws.
  std::shared_ptr<zelvora::ChainDynamicsController> prepareDynamics();
  void openPendingDynamicsCard();
  void openDynamicsCard(zelvora::ChainDynamicsController& controller, const std::string& key, zelvora::NativeSimulationConditionKind kind);
  // Closes the calculator; reopens the simulator when the calculator came from it.
  void closeDynamics();
  void dynamicsMetadataDidChange(const std::optional<zelvora::EngineJSON>& metadata);
  void reportDynamicsError(const std::exception_ptr& error);

 private:
  struct MadeByMake {};

 public:
  NativeChainWorkspaceModel(MadeByMake, zelvora::ChainLibraryStore& libraryStore, zelvora::SimulationExperimentStore& experimentStore,
                            Environment environment);

 private:
  // Lifecycle.
  void setDocument(std::shared_ptr<Document> document);
  void documentDidChange(const std::shared_ptr<Document>& previous);
  void wireLibraryAndCoordinates(const std::shared_ptr<Document>& document);
  void observePreferences();
  void observeDocument();
  // The chain's working copy as the library sees it.
  static zelvora::ChainLibraryWorkingCopy workingCopy(const Document& document, const Document::State& state, std::string settings);
  // Whether the captured generation is this life's.
  bool isCurrent(const QUuid& generation) const { return generation == lifecycleGeneration_; }
  // Runs `work` on a later turn of the main loop while the model lives.
  void later(std::function<void(NativeChainWorkspaceModel&)> work);

  // Derived state.
  void refreshProbabilityRows();
  void refreshStartingDistributionReady();
  void refreshObstructedCommunications();
  void syncDynamics(zelvora::ChainDynamicsController& controller);
  void reportOnDocument(const std::exception& error) const;
  void reportOnDocument(const std::exception_ptr& error) const;

  // Editing.
  // Applies pending editor text before a library save or a coordinate switch.
  bool applyPendingText();
  // The steps of applyEditorText around the document's own, which `apply` runs.
  bool applyEditorTextWith(const std::function<bool(Document&)>& apply);
  // The worker's drawing of `text`, begun as Apply `generation` on `document` over `graphJSON`;
  // without a drawing, the parse error's message. `signatures`, the calculator's signatures of the
  // parsed chain, are made when a calculator was there as the Apply began.
  void finishEditorTextApply(std::uint64_t generation, const std::shared_ptr<Document>& document, const std::string& text,
                             const std::string& graphJSON, std::optional<zelvora::ChainWorkspaceCoreAdapter::DetachedParse> parsed,
                             const std::string& error, std::shared_ptr<CanvasScenePreparation> canvas,
                             std::optional<zelvora::ChainDynamicsGraphSignatures> signatures);
  bool wantsFit() const;

  // Tool routes.
  void toolDidChange(const std::optional<NativeChainToolRoute>& previous);
  bool workspaceGuardPasses(bool testsClearConfirmation) const;
  ChainBounds canvasViewport(const std::string& graphJSON, const QWidget& canvas) const;
  // The viewport the workspace canvas shows the document in: the stored one, else the fit.
  ChainBounds workspaceViewport(const Document& document, const QWidget& canvas) const;
  // The viewport the simulator's stage shows its chain in within its graph frame: the stage's canvas
  // never pans or zooms, so it is the fit a canvas of the frame's size gives the chain. A stage
  // that cannot run the chain has no canvas: the chain fills the view of its message.
  ChainBounds stageViewport(const Document& simulated, const QWidget& stage) const;
  static QRectF frameIn(const QWidget& view, const QWidget& target);
  // The analysis pull's travelling drawing prepared on the pool before the pull needs it: for the
  // opening as the panel is asked for, for the closing once the opening has landed.
  void prepareAnalysisPull(bool opening);
  // The closing's drawing, once, if the opening has landed since it was last prepared.
  void prepareClosingAnalysisPull();

  // Simulator.
  NativePerformanceRecorder::Context transitionContext() const;
  void endRecording(NativePerformanceRecorder::Outcome outcome);
  // The document's chain with every self-loop shown, at its curve strength, as the simulator, the
  // calculator and the analysis show it: drawn by the document's source, which answers with the
  // drawing it keeps of the workspace's chain when that one was drawn so.
  std::shared_ptr<Document> derivedDocument(bool measuresWork) const;
  // The hand-off's travelling drawing prepared on the pool before the transition needs it: for
  // the opening while the simulation is configured, of the document the simulator is to show
  // (`simulated`; the one it shows when none is given), for the closing once the opening has landed.
  void prepareSimulatorHandoff(bool opening, std::shared_ptr<Document> simulated = nullptr);
  static QCoro::Task<void> runSimulatorOpening(std::weak_ptr<NativeChainWorkspaceModel> weak, zelvora::EngineJSON graph,
                                               QUuid lifecycle, QUuid opening, bool restoringExperiment, std::stop_token stop);
  static QCoro::Task<void> runConditionHandover(std::weak_ptr<NativeChainWorkspaceModel> weak,
                                                std::optional<zelvora::NativeSimulationEndCondition> condition,
                                                bool usesDistribution, std::optional<std::string> startID, QUuid lifecycle,
                                                std::stop_token stop);
  static QCoro::Task<void> drainSimulation(std::weak_ptr<NativeChainWorkspaceModel> weak,
                                           std::shared_ptr<zelvora::NativeSimulationController> simulation);
  static QCoro::Task<void> shutDownSimulator(std::shared_ptr<zelvora::NativeSimulationViewModel> simulatorUI,
                                             std::shared_ptr<zelvora::NativeSimulationController> simulation);

  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  zelvora::Published<std::shared_ptr<Document>> document_{objectWillChange_};
  std::shared_ptr<WorkspaceDocumentContent<Document>> documentContent_;
  zelvora::Published<bool> underlyingDarkTheme_{objectWillChange_, false};
  zelvora::Published<NativeChainCanvasStyle> canvasStyle_{objectWillChange_, NativeChainCanvasStyle::light()};
  zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceViewPreferences>> preferences_{objectWillChange_};
  zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceCoordinateController>> coordinates_{objectWillChange_};
  zelvora::Published<bool> canvasExpanded_{objectWillChange_, false};
  zelvora::Published<std::optional<NativeWorkspaceWindowSizePolicy>> windowSizePolicy_{objectWillChange_};
  std::unique_ptr<ZelvoraWorkspaceToastCenter> statusToasts_;
  zelvora::Published<std::shared_ptr<ChainAnalysisController>> analysis_{objectWillChange_};
  zelvora::Published<std::shared_ptr<Document>> analysisDocument_{objectWillChange_};
  zelvora::Published<std::shared_ptr<WorkspaceExportController>> exportController_{objectWillChange_};
  zelvora::Published<std::optional<CheckerHighlight>> checkerHighlight_{objectWillChange_};
  zelvora::Published<std::vector<zelvora::ChainWorkspaceProbabilityRow>> probabilityRows_{objectWillChange_};
  std::shared_ptr<zelvora::ChainWorkspaceLiveController> liveController_;
  zelvora::Published<std::int64_t> liveExpandRequest_{objectWillChange_, 0};
  zelvora::Published<std::shared_ptr<NativeChainToolsBridge>> tools_{objectWillChange_};
  zelvora::Published<std::optional<NativeChainToolRoute>> tool_{objectWillChange_};
  zelvora::Published<std::optional<NativeChainToolRoute>> canvasPullRoute_{objectWillChange_};
  zelvora::Published<bool> canvasPullAnimating_{objectWillChange_, false};
  zelvora::Published<std::vector<zelvora::ChainZeroEdgeGroup>> zeroEdges_{objectWillChange_};
  zelvora::Published<std::optional<std::vector<zelvora::ChainStartingMass>>> startingDistribution_{objectWillChange_};
  zelvora::Published<bool> startingDistributionReady_{objectWillChange_, false};
  zelvora::Published<std::optional<std::string>> pendingEdgeFromID_{objectWillChange_};
  zelvora::Published<std::optional<NativeChainInspectorSelection>> selection_{objectWillChange_};
  zelvora::Published<std::optional<CanvasEdgeRedrawRequest>> edgeRedrawRequest_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> startupError_{objectWillChange_};
  zelvora::Published<std::shared_ptr<zelvora::ChainWorkspaceLibraryController>> library_{objectWillChange_};
  zelvora::Published<bool> clearConfirmation_{objectWillChange_, false};
  BuilderCatalog builderCatalog_;
  zelvora::Published<bool> builderVisible_{objectWillChange_, false};
  zelvora::Published<bool> simulatorVisible_{objectWillChange_, false};
  zelvora::Published<bool> simulatorAnimating_{objectWillChange_, false};
  zelvora::Published<bool> simulatorMatrixInvalid_{objectWillChange_, false};
  zelvora::Published<std::shared_ptr<Document>> simulatorDocument_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> simulatorStartID_{objectWillChange_};
  zelvora::Published<bool> simulatorUsesDistribution_{objectWillChange_, false};
  zelvora::Published<std::optional<zelvora::ChainDynamicsInputs>> simulatorConditionDraft_{objectWillChange_};
  zelvora::Published<std::shared_ptr<zelvora::ChainDynamicsController>> dynamics_{objectWillChange_};
  std::exception_ptr dynamicsPreparationError_;
  zelvora::Published<bool> dynamicsVisible_{objectWillChange_, false};
  zelvora::Published<std::shared_ptr<ZelvoraMathPreparedBatch>> dynamicsMathBatch_{objectWillChange_};
  zelvora::Published<std::shared_ptr<Document>> dynamicsDocument_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> simulatorError_{objectWillChange_};
  zelvora::Published<bool> applyingText_{objectWillChange_, false};
  zelvora::Published<bool> applyDrawing_{objectWillChange_, false};
  std::uint64_t textApplyGeneration_ = 0;
  CanvasAhead canvasAhead_;

  Environment environment_;
  std::shared_ptr<WorkspaceAlertPresenter> alerts_;
  std::shared_ptr<QSettings> defaults_;
  std::shared_ptr<zelvora::NativeSimulationViewModel> simulatorUI_;
  std::shared_ptr<zelvora::ChainMatrixController> matrix_;
  zelvora::ChainLibraryStore& libraryStore_;
  std::shared_ptr<NativePerformanceRecorder> performance_;
  std::unique_ptr<ZelvoraGraphHandoff> handoff_;
  std::unique_ptr<ZelvoraGraphHandoff> canvasPull_;
  QPointer<ZelvoraHandoffCanvasView> canvasPullView_;
  QPointer<QWidget> canvasPullDestination_;
  bool canvasPullOpening_ = false;
  std::uint64_t canvasPullNumber_ = 0;
  // The analysis has landed open and its closing's drawing is not prepared yet; the landing it
  // waits from.
  bool closingPullDue_ = false;
  std::uint64_t analysisLandings_ = 0;
  std::shared_ptr<ChainSourceBridge> source_;
  QPointer<QWidget> canvasView_;
  QPointer<QWidget> stageView_;
  QPointer<ZelvoraHandoffCanvasView> transitionView_;
  bool openingRequested_ = false;
  std::optional<NativePerformanceRecorder::Token> transitionToken_;
  std::vector<zelvora::Subscription> observations_;
  std::optional<std::stop_source> simulatorOpeningTask_;
  std::optional<std::stop_source> simulatorConfigurationTask_;
  QUuid lifecycleGeneration_;
  QUuid simulatorOpeningGeneration_;
  bool fullscreenNoticeShown_ = false;
  std::uint64_t edgeRedrawGeneration_ = 0;
  std::optional<std::string> probabilityGraphJSON_;
  bool documentReconcilePending_ = false;
  bool preferenceReconcilePending_ = false;
  std::optional<std::string> zeroEdgesGraphJSON_;
  std::optional<std::string> startingGraphJSON_;
  std::optional<zelvora::EngineJSON> startingParameters_;
  std::optional<std::vector<zelvora::ChainStartingMass>> startingCandidate_;
  std::optional<zelvora::NativeSimulationConditionKind> pendingDynamicsKind_;
  bool dynamicsReturnsToSimulator_ = false;
  std::optional<std::string> dynamicsMetadataIdentity_;
  std::optional<zelvora::EngineJSON> dynamicsMetadataSnapshot_;
  std::optional<std::string> dynamicsGraphJSON_;
  std::optional<std::vector<zelvora::ChainStartingMass>> dynamicsStartingCandidate_;
  std::optional<std::set<ObstructedCommunication>> obstructedCommunications_;
  // Made last; the stop's shutdown task keeps it until its shutdown ends.
  std::shared_ptr<zelvora::NativeSimulationController> simulation_;
};
