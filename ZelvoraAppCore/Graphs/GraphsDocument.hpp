#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainValue.hpp"
#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsCanvasDisplayOptions.hpp"
#include "Graphs/GraphsCoupling.hpp"
#include "Graphs/GraphsDocumentHistoryEntry.hpp"
#include "Graphs/GraphsDocumentModeDraft.hpp"
#include "Graphs/GraphsDocumentRecovery.hpp"
#include "Graphs/GraphsDocumentState.hpp"
#include "Graphs/GraphsGraph.hpp"
#include "Graphs/GraphsMutation.hpp"
#include "Graphs/GraphsRapidEdgeHistory.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Library/GraphsLibraryBaseline.hpp"
#include "Library/GraphsLibraryEntry.hpp"
#include "Library/GraphsLibraryWorkingCopy.hpp"
#include "Library/GraphsPreparedLibraryEntry.hpp"
#include "Observation/Published.hpp"
#include "Workspace/CanvasDocumentSource.hpp"
#include "Workspace/ChainWorkspaceLiveParameter.hpp"
#include "Workspace/GraphEditGroup.hpp"
#include "Workspace/GraphEditHistory.hpp"

namespace zelvora {

// The one editable graph of a window's graphs workspace: the drawn graph and its text, the source
// editor's text, live parameter values and the live edge sample, one parked draft per coordinate
// mode, the library identity of the work and 200 steps of undo and redo. Every change goes through
// the graphs source. Operations do not throw (the few marked throwing aside): a failure shows its
// description in `message` with `hasError` set, changes nothing, and a Boolean result says whether
// the change happened. Main thread only.
class GraphsDocument final : public CanvasDocumentSource {
public:
  using State = GraphsDocumentState;
  using ModeDraft = GraphsDocumentModeDraft;
  using LiveRecord = GraphsDocumentLiveRecord;
  using HistoryEntry = GraphsDocumentHistoryEntry;
  using IdentityAuthority = GraphsDocumentIdentityAuthority;
  using CoordinateContinuation = GraphsDocumentCoordinateContinuation;
  using Recovery = GraphsDocumentRecovery;
  using LiveValues = GraphsSource::LiveValues;

  static constexpr int historyLimit = 200;
  // A new window's graph: four nodes and four edges on the cartesian grid, 102 bytes.
  static const std::string starter;

  // Throws the parse error of the text; then no document exists.
  GraphsDocument(std::shared_ptr<GraphsSource> source, const std::string& text, bool weighted);
  GraphsDocument(const GraphsDocument&) = delete;
  GraphsDocument& operator=(const GraphsDocument&) = delete;

  // The compact settings text {"angularDivisions", "builder", "weighted"}, keys sorted and "/"
  // escaped; the graph's own divisions win over `angularDivisions`. "" when it cannot be written.
  static std::string settingsText(const GraphsGraph& graph, bool weighted, std::int64_t angularDivisions,
                                  const std::optional<GraphsCoupling>& coupling);
  // The live edge sample by node positions, or null when there is none that fits the graph.
  static ChainValue settingsBuilder(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling);
  // The builder metadata a save stores, or none when there is no sample that fits the graph.
  static std::optional<EngineJSON> libraryBuilder(const GraphsGraph& graph, const std::optional<GraphsCoupling>& coupling);

  GraphsSource& source() const { return *source_; }
  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<State>& state() const { return state_; }
  // The node drag preview; none while no drag is shown.
  const Published<std::optional<ChainCanvasSnapshot>>& preview() const { return preview_; }
  const Published<std::uint64_t>& fitRequestID() const { return fitRequestID_; }
  const Published<std::string>& message() const { return message_; }
  const Published<bool>& hasError() const { return hasError_; }
  const Published<bool>& canUndo() const { return canUndo_; }
  const Published<bool>& canRedo() const { return canRedo_; }
  const Published<GraphsCanvasDisplayOptions>& displayOptions() const { return displayOptions_; }
  const Published<std::vector<ChainWorkspaceLiveParameter>>& liveParameters() const { return liveParameters_; }
  const Published<std::string>& angularDivisionsDraft() const { return angularDivisionsDraft_; }

  // Called after the graph was replaced as a whole.
  std::function<void()> onGraphReplacement;
  // Called when a replaced graph may need the viewport fitted.
  std::function<void()> onAutoFit;
  // Asks the views to open the live parameter panel.
  std::function<void()> onLiveParametersExpand;
  // The rapid-edge tool's state, for undo; and its way back after a step (true when the state
  // comes from the step's entry, false when it is the one captured just before).
  std::function<GraphsRapidEdgeHistory()> captureRapidEdgeHistory;
  std::function<void(const GraphsRapidEdgeHistory&, bool)> restoreRapidEdgeHistory;

  // Read-only views.
  // The drawn graph decoded, kept for its JSON text; none when it does not decode.
  std::optional<GraphsGraph> graphValue() const;
  bool hasUnappliedText() const { return state_->editorText != state_->editorGraphText; }
  const ChainCanvasSnapshot& displayedGraph() const { return canvasSnapshot(); }
  const std::string& canvasSourceText() const { return state_->graph.text; }
  const std::optional<ChainBounds>& canvasViewport() const { return state_->viewport; }
  std::uint64_t canvasFitRequestID() const { return *fitRequestID_; }
  std::string serializedSettings() const;
  ChainBounds fit(const ChainCanvasSnapshot& snapshot, double width, double height) const { return GraphsSource::fit(snapshot, width, height); }
  LiveValues liveValues() const { return liveValuesOf(state_->liveRecords); }

  // Text and messages.
  void editText(const std::string& text);
  void editName(const std::string& name);
  bool applyText();
  // Puts the drawn graph's text into the editor, dropping unapplied text, and returns it.
  std::string canonicalTextForCopy();
  void report(const std::exception& error);
  void notify(const std::string& text, bool isError);

  // Graph edits.
  bool mutate(const GraphsMutation& mutation);
  bool setWeighted(bool weighted);
  void setViewPreferences(const std::string& edgeLabelDisplay, const std::string& selfLoopDisplay, double curveStrength);
  void setCurvatureEditing(bool editing);
  bool commit(ChainCanvasSnapshot snapshot);

  // Canvas.
  void previewNode(const std::string& id, double x, double y);
  void moveNode(const std::string& id, double x, double y) override;
  void cancelPreview();
  void setViewport(const ChainBounds& bounds) override;
  void requestFit();

  // History recording.
  // Records the current state, or `current` in its place (the current state as it is to be
  // undone to), unless a live interaction already recorded its start.
  void recordHistory(std::optional<State> current = std::nullopt);
  void beginLiveInteraction();
  void endLiveInteraction();
  // Records the current state as an undo step, with the rapid-edge state when asked; always
  // records, whatever live interaction runs.
  void recordExternalHistory(bool includeRapidEdge);
  void undo() override;
  void redo() override;

  // Coordinate settings.
  bool setAngularDivisions(std::int64_t count, bool isFirstEdit);
  // The count as typed in the divisions field; one text edit records at most one undo step.
  bool setAngularDivisions(const std::string& text);
  void finishAngularDivisionsEdit();
  bool setPolarAxis(const std::string& axis);
  // Throws what the source throws; the document does not change.
  GraphsPreparedBuilder prepareBuilder(const std::string& kind, const EngineJSON& arguments, const GraphsSource::RandomSource& random);
  // Throws what the source throws; a failing call changes nothing.
  void applyBuilder(const GraphsPreparedBuilder& prepared);

  // Live parameters and the live edge sample ("p").
  bool setLiveValue(const std::string& name, const std::string& value);
  bool resetLiveValue(const std::string& name);
  bool setCouplingProbability(const std::string& text);
  void refreshLiveParameters();

  // Library identity, opening and recovery.
  State stateUpdatingIdentity(State state) const;
  void markGraphSaved();
  GraphsLibraryBaseline baseline(const std::string& identityToken) const;
  void restoreBaseline(const GraphsLibraryBaseline& baseline, const std::string& identityToken);
  // The snapshot's graph written canonically with weights; its own text when it does not decode.
  std::string canonicalText(const ChainCanvasSnapshot& snapshot) const;
  GraphsLibraryWorkingCopy captureLibraryWorkingCopy() const;
  bool preparePendingSave();
  bool hasUnsavedChanges() const;
  bool hasUnsavedInactiveMode() const;
  bool isEntryDirty(const GraphsLibraryEntry& entry) const;
  void acceptSavedEntry(const GraphsLibraryEntry& entry, const GraphsLibraryWorkingCopy& copy);
  void detachEditingTarget(const std::string& name);
  void invalidateLibraryEntry(const std::string& id, const std::string& name);
  bool openPreparedLibraryEntry(const GraphsLibraryEntry& entry, const GraphsPreparedLibraryEntry& prepared, bool asSample);
  void clear();
  Recovery captureRecovery() const;
  // Checks everything before the first change: throws DataCorruptError for a record
  // that cannot stand, or the source's drawing error, and then leaves the document as it was.
  void restoreRecovery(const Recovery& recovery);

  const GraphsLibraryBaseline& initialBaseline() const { return initialBaseline_; }
  const std::map<std::string, GraphsLibraryBaseline>& baselines() const { return baselines_; }
  const std::map<std::string, IdentityAuthority>& authorities() const { return authorities_; }
  const std::map<std::string, std::string>& invalidatedTargets() const { return invalidatedTargets_; }
  const std::map<std::string, CoordinateContinuation>& coordinateContinuations() const { return coordinateContinuations_; }
  const GraphEditHistory<HistoryEntry>& history() const { return history_; }

  // Coordinate-mode switch.
  bool setCoordinateMode(const std::string& mode, bool discardCurrent);
  // An empty graph in the current mode, without an undo step.
  void startCoordinateModeFromScratch();
  void recordCoordinateContinuation(const std::string& mode, const GraphsLibraryEntry& entry);
  std::optional<std::string> continuationEntryID(const std::string& mode) const;
  std::optional<std::string> continuationSavedAt(const std::string& mode) const;
  void consumeCoordinateContinuation(const std::string& mode);

  // Internal steps shared by the operations above.
  void refreshLiveRecords();
  void reconcileGraphCoupling();
  ModeDraft captureModeDraft(bool useGraphTextForEditor) const;

  // The canvas's view of the document.
  const ChainCanvasSnapshot& canvasSnapshot() const override { return *preview_ ? **preview_ : state_->graph; }
  std::optional<ChainBounds> viewport() const override { return state_->viewport; }
  bool canvasCanUndo() const override { return *canUndo_; }
  bool canvasCanRedo() const override { return *canRedo_; }
  void previewNodeMove(const std::string& id, double x, double y) override { previewNode(id, x, y); }
  void clearPreview() override { cancelPreview(); }
  void reportError(const std::exception& error) override { report(error); }

private:
  static LiveValues liveValuesOf(const std::vector<LiveRecord>& records);
  // An edgeless graph with the given direction and grid, axis "right".
  static GraphsGraph emptyGraph(const std::string& mode, const std::string& grid, std::optional<std::int64_t> angularDivisions);

  template <typename Change> void updateState(Change&& change) {
    State next = *state_;
    change(next);
    state_ = std::move(next);
  }
  void show(const std::exception& error);
  void clearShownError();
  void clearMessage();
  // The drawing the source makes, or none after showing its error.
  std::optional<ChainCanvasSnapshot> rendered(const std::function<ChainCanvasSnapshot()>& render);
  // The graph and both editor texts.
  static void showGraph(State& state, const ChainCanvasSnapshot& snapshot);
  // Drawing options that change only how the graph looks: no undo step, texts kept.
  void applyDisplayOptions(const GraphsCanvasDisplayOptions& options);
  // After a graph replaced as a whole: no edit under way.
  void endEditing();
  // The divisions field shows the document's count.
  void showAngularDivisions();
  void publishHistoryFlags();
  void call(const std::function<void()>& callback) const {
    if (callback) callback();
  }
  void stepHistory(bool fromUndo);
  State validatedRecoveredState(const State& state) const;
  bool hasUnsavedDraft(const std::string& mode, const ModeDraft& draft) const;
  std::string draftSettings(const ModeDraft& draft) const;

  std::shared_ptr<GraphsSource> source_;
  mutable ObjectWillChangePublisher objectWillChange_;
  Published<State> state_{objectWillChange_};
  Published<std::optional<ChainCanvasSnapshot>> preview_{objectWillChange_};
  Published<std::uint64_t> fitRequestID_{objectWillChange_, 0};
  Published<std::string> message_{objectWillChange_, ""};
  Published<bool> hasError_{objectWillChange_, false};
  Published<bool> canUndo_{objectWillChange_, false};
  Published<bool> canRedo_{objectWillChange_, false};
  Published<GraphsCanvasDisplayOptions> displayOptions_{objectWillChange_};
  Published<std::vector<ChainWorkspaceLiveParameter>> liveParameters_{objectWillChange_};
  Published<std::string> angularDivisionsDraft_{objectWillChange_, "12"};

  mutable std::optional<std::pair<std::string, std::optional<GraphsGraph>>> graphCache_;
  GraphEditHistory<HistoryEntry> history_{historyLimit};
  GraphEditGroup<State> editGroup_;
  bool angularEditing_ = false;
  GraphsLibraryBaseline initialBaseline_;
  std::map<std::string, GraphsLibraryBaseline> baselines_;
  std::map<std::string, IdentityAuthority> authorities_;
  std::map<std::string, std::string> invalidatedTargets_;
  std::map<std::string, CoordinateContinuation> coordinateContinuations_;
};

} // namespace zelvora
