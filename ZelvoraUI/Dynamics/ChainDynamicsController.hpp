#pragma once
// The one observable object behind a window's dynamics calculator: the card catalogue, the card
// and section shown, one state per card (inputs, engine value, formatted result, run), the chain
// it calculates on, the picking of states for an input role, the per-card undo history with its
// recovery, the stored metadata and the presentation of the calculator's graph. Every engine
// question goes through the window's dynamics domain. Lives on the GUI thread and always in a
// shared pointer: runs and exact-value requests hold it only between their waits.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Dynamics/ChainCalculatorHistory.hpp"
#include "Dynamics/ChainDynamicsCard.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Dynamics/ChainDynamicsInputs.hpp"
#include "Dynamics/ChainDynamicsPreview.hpp"
#include "Dynamics/ChainDynamicsResult.hpp"
#include "Dynamics/ChainDynamicsValidation.hpp"
#include "Engine/EngineJSON.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Observation/Published.hpp"
#include "Tools/ChainStateLabelEntry.hpp"

namespace zelvora {

class ChainDynamicsController : public std::enable_shared_from_this<ChainDynamicsController> {
public:
  // The input role whose states are being picked on the graph.
  enum class Selection { start, target, setA, setB, escapeSet };
  static std::string_view rawValue(Selection selection);

  struct CardState {
    ChainDynamicsInputs inputs;
    // The engine's answer of the last completed or restored calculation.
    std::optional<EngineJSON> value;
    std::optional<ChainDynamicsResult> result;
    // The chain's signature for this card's kind; empty until the first graph or restoration.
    std::string signature;
    std::string message;
    std::string progress;
    bool isRunning = false;
    // The run in flight.
    std::optional<std::string> requestID;
    // Media time of the last run's start.
    std::optional<double> startedAt;
    // Restored with a request to recalculate, and nothing done to the card since.
    bool restoreCalculationPending = false;

    friend bool operator==(const CardState&, const CardState&) = default;
  };

  // Two snapshots with equal identities are the same undo step.
  struct HistoryIdentity {
    EngineJSON metadata;
    std::optional<EngineJSON> value;
    friend bool operator==(const HistoryIdentity&, const HistoryIdentity&) = default;
  };

  struct HistorySnapshot {
    ChainDynamicsInputs inputs;
    EngineJSON metadata;
    // The value in stored form.
    std::optional<EngineJSON> value;
    std::string signature;
    std::optional<Selection> selection;
    std::optional<std::vector<std::string>> draftStateIDs;
    HistoryIdentity identity;
    friend bool operator==(const HistorySnapshot&, const HistorySnapshot&) = default;
  };

  using History = ChainCalculatorHistory<HistorySnapshot, HistoryIdentity>;
  // The application's native services: {"service", "payload"} to the service's answer.
  using DispatchExport = std::function<QCoro::Task<EngineJSON>(EngineJSON)>;
  using CopyToClipboard = std::function<void(const std::string&)>;
  using MetadataChange = std::function<void(const EngineJSON&)>;

  template <std::size_t N> using KeyList = std::array<std::string_view, N>;
  template <std::size_t N> using KeyTable = std::array<std::pair<std::string_view, std::string_view>, N>;

  static constexpr KeyList<4> wholeChainCardKeys{"mixing", "conductance", "spectral-gap", "coalescence-time"};
  static constexpr KeyList<4> inputlessCardKeys{"kemeny", "conductance", "spectral-gap", "coalescence-time"};
  static constexpr KeyTable<5> simulationConditionByCard{{{"hitting-time", "hitting"},
                                                          {"escape-time", "escape"},
                                                          {"return-time", "return"},
                                                          {"cover-time", "cover"},
                                                          {"splitting", "splitting"}}};
  static constexpr KeyTable<4> progressMessageByCard{
      {{"kemeny", "Calculating Kemeny's constant…"},
       {"conductance", "Preparing the exact conductance calculation…"},
       {"spectral-gap", "Calculating spectral gaps…"},
       {"coalescence-time", "Calculating coalescence time…"}}};
  static constexpr KeyTable<11> calculationKeyByCard{{{"kemeny", "kemeny"},
                                                      {"coalescence-time", "coalescence"},
                                                      {"spectral-gap", "spectral"},
                                                      {"splitting", "splitting"},
                                                      {"hitting-time", "hitting"},
                                                      {"escape-time", "escape"},
                                                      {"cover-time", "cover"},
                                                      {"n-step", "distribution"},
                                                      {"return-time", "return"},
                                                      {"mixing", "mixing"},
                                                      {"conductance", "conductance"}}};
  static constexpr KeyList<7> historyCardKeys{"splitting",  "hitting-time", "escape-time", "cover-time",
                                              "n-step",     "return-time",  "mixing"};
  static constexpr std::size_t historyLimit = 200;

  template <std::size_t N> static bool contains(const KeyList<N>& keys, std::string_view key) {
    for (std::string_view entry : keys)
      if (entry == key) return true;
    return false;
  }
  template <std::size_t N>
  static std::optional<std::string_view> lookup(const KeyTable<N>& table, std::string_view key) {
    for (const auto& [from, to] : table)
      if (from == key) return to;
    return std::nullopt;
  }

  // Without a catalogue the domain's built-in one is taken; its decoding error ends construction.
  // The clock gives the media time of runs, picking and the graph's animation origin.
  static std::shared_ptr<ChainDynamicsController> make(std::shared_ptr<ChainDynamicsDomain> domain,
                                                       DispatchExport dispatchExport, CopyToClipboard copyToClipboard,
                                                       std::optional<std::vector<ChainDynamicsCard>> catalog,
                                                       std::map<std::string, ChainDynamicsPreview> previewCards,
                                                       std::shared_ptr<ZelvoraFrameClock> clock);
  ~ChainDynamicsController();
  ChainDynamicsController(const ChainDynamicsController&) = delete;
  ChainDynamicsController& operator=(const ChainDynamicsController&) = delete;

  // ---- Published state ---------------------------------------------------------------------
  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<std::vector<ChainDynamicsCard>>& catalog() const { return catalog_; }
  const Published<std::optional<std::string>>& selectedCardKey() const { return selectedCardKey_; }
  const Published<std::string>& sectionKey() const { return sectionKey_; }
  const Published<std::map<std::string, CardState>>& states() const { return states_; }
  const Published<std::optional<ChainCanvasSnapshot>>& graph() const { return graph_; }
  const Published<std::optional<Selection>>& activeSelection() const { return activeSelection_; }
  const Published<std::optional<std::vector<std::string>>>& draftStateIDs() const { return draftStateIDs_; }
  const Published<std::map<std::string, ChainDynamicsPreview>>& previewCards() const { return previewCards_; }
  const Published<std::optional<std::string>>& error() const { return error_; }
  const Published<bool>& canUndo() const { return canUndo_; }
  const Published<bool>& canRedo() const { return canRedo_; }

  const std::shared_ptr<ChainDynamicsDomain>& domain() const { return domain_; }
  ChainStateLabelEntry& stateLabelEntry() { return stateLabelEntry_; }
  const History& calculatorHistory() const { return calculatorHistory_; }
  double clockOrigin() const { return clockOrigin_; }
  const std::map<std::string, std::string>& contours() const { return contours_; }
  bool hasRun(std::string_view cardKey) const { return tasks_.contains(std::string(cardKey)); }
  std::size_t exactRequestsInFlight() const { return exactTasks_.size(); }

  // Set and cleared by the owner; receives the metadata document after each user change.
  MetadataChange onMetadataChange;

  // ---- Queries -------------------------------------------------------------------------------
  std::optional<ChainDynamicsCard> selectedCard() const;
  CardState selectedCardState() const;
  ChainDynamicsInputs displayedInputs() const;
  bool selectedCardIsWholeChain() const;
  std::optional<std::string> selectedSimulationCondition() const;
  ChainDynamicsValidation selectedCardReadiness() const;
  bool canStartSelectedCalculation() const;
  bool isSelectedCardConfigured() const;
  std::string progressText(double mediaTime) const;

  // ---- Results area and chain ----------------------------------------------------------------
  void copyToClipboard(const std::string& text) const;
  void setSelectedDisplay(const std::string& mode);
  void cycleConductanceMinimizer();
  void updateGraph(ChainCanvasSnapshot snapshot, std::optional<EngineJSON> startingDistribution);
  void clearActiveSelection();

  // ---- Stored metadata -----------------------------------------------------------------------
  EngineJSON makeMetadata();
  void restore(const std::optional<EngineJSON>& stored);

  // ---- Cards, sections and picking -----------------------------------------------------------
  std::vector<std::pair<std::string, std::string>> sections() const;
  bool selectAdjacentSection(int offset);
  void selectSection(const std::string& key);
  void setSelectedCard(std::optional<std::string> key);
  void openCard(const std::string& cardKey, const ChainDynamicsInputs& inputs);
  void beginSelection(Selection role);
  void finishSelection();
  void selectState(const std::string& stateID);
  void setStartState(const std::string& stateID);
  void applyDraft(Selection role, std::vector<std::string> stateIDs);
  // Empty, or a number from 0 to 999 written without leading zeros; anything else is ignored.
  void setStepsText(const std::string& text);
  void setEpsilonText(const std::string& text);
  void setUseStartingDistribution(bool on);
  void setStateOrder(const std::string& order);
  void clearSelectedInputs();
  void configureStateLabelEntry();

  // ---- Runs ----------------------------------------------------------------------------------
  void startCalculation(const std::string& cardKey, bool notify);
  void cancelCalculation(const std::string& cardKey, bool showMessage);
  void toggleSelectedCalculation();
  void resetCalculations();
  void shutdown();

  // ---- History and recovery ------------------------------------------------------------------
  void recordHistory();
  void refreshHistoryAvailability();
  void reportMetadataChange();
  void setHistoryField(std::optional<std::string> field);
  void clearHistoryField();
  void scopeHistoryToGraph();
  bool undo();
  bool redo();
  std::optional<EngineJSON> calculatorRecovery();
  void restoreCalculatorRecovery(const std::optional<EngineJSON>& recovery);
  std::optional<HistorySnapshot> currentHistorySnapshot(const std::string& cardKey);
  HistorySnapshot snapshotFromMetadata(const std::string& cardKey, const EngineJSON& metadata);
  void applyHistorySnapshot(const HistorySnapshot& snapshot, const std::string& cardKey);

  // ---- Graph presentation --------------------------------------------------------------------
  // A media time before the clock's origin (0) draws a still picture.
  NativeChainCanvasPresentation graphPresentation(double mediaTime);
  std::string stateNamesText(const std::vector<std::string>& stateIDs) const;
  // The ease-in-out timing curve (0.42, 0) (0.58, 1), solved by 28 bisection steps.
  static double easeInOut(double x);

  // ---- Exact values and typed labels ---------------------------------------------------------
  void openExactValue(const ChainDynamicsResult::Row& row);
  void dismissStateLabelEntry();
  void commitStateLabelEntry();
  void enterStateLabel(const std::string& stateID);

private:
  ChainDynamicsController(std::shared_ptr<ChainDynamicsDomain> domain, DispatchExport dispatchExport,
                          CopyToClipboard copyToClipboard, std::shared_ptr<ZelvoraFrameClock> clock);

  struct Run {
    std::string requestID;
    std::string cardKey;
    ChainCanvasSnapshot graph;
    ChainDynamicsInputs inputs;
    bool notify = false;
  };

  const CardState* stateOf(std::string_view cardKey) const;
  void storeState(const std::string& cardKey, CardState state);
  void endPicking();
  // Applies one change of the selected card's inputs by the input edit rule.
  void editSelectedInputs(const std::function<void(ChainDynamicsInputs&)>& change);
  // Changes how the selected card's value is shown (display, state order): its result is
  // formatted again and the change reported. The card must have a state.
  void reformatSelectedCard(const std::function<void(ChainDynamicsInputs&)>& change);
  std::optional<std::string> historyScopeSignature();
  bool stepHistory(bool forward);
  // Whether the node can be picked for the active role at the current media time.
  bool isInert(const std::string& stateID);

  static QCoro::Task<void> performRun(std::weak_ptr<ChainDynamicsController> weak, Run run, std::stop_token stopToken);
  void applyRunValue(const Run& run, EngineJSON value);
  void applyRunFailure(const Run& run, const std::exception_ptr& failure);
  static QCoro::Task<void> performExactValue(std::weak_ptr<ChainDynamicsController> weak, ChainDynamicsResult::Row row,
                                             std::string taskID, std::stop_token stopToken);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::vector<ChainDynamicsCard>> catalog_{objectWillChange_};
  Published<std::optional<std::string>> selectedCardKey_{objectWillChange_};
  Published<std::string> sectionKey_{objectWillChange_, "standard"};
  Published<std::map<std::string, CardState>> states_{objectWillChange_};
  Published<std::optional<ChainCanvasSnapshot>> graph_{objectWillChange_};
  Published<std::optional<Selection>> activeSelection_{objectWillChange_};
  Published<std::optional<std::vector<std::string>>> draftStateIDs_{objectWillChange_};
  Published<std::map<std::string, ChainDynamicsPreview>> previewCards_{objectWillChange_};
  Published<std::optional<std::string>> error_{objectWillChange_};
  Published<bool> canUndo_{objectWillChange_, false};
  Published<bool> canRedo_{objectWillChange_, false};

  const std::shared_ptr<ChainDynamicsDomain> domain_;
  const DispatchExport dispatchExport_;
  const CopyToClipboard copyToClipboard_;
  const std::shared_ptr<ZelvoraFrameClock> clock_;
  ChainStateLabelEntry stateLabelEntry_;
  std::map<std::string, SharedTask<void>> tasks_;
  std::map<std::string, SharedTask<void>> exactTasks_;
  std::map<std::string, std::string> contours_;
  double clockOrigin_ = 0;
  History calculatorHistory_{historyLimit};
  bool restoringCalculatorHistory_ = false;
};

} // namespace zelvora
