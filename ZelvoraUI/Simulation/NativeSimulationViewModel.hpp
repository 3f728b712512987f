#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/EngineRequestTransport.hpp"
#include "Engine/OstrelClient.hpp"
#include "Observation/Published.hpp"
#include "Observation/Subscription.hpp"
#include "Simulation/NativeSimulationControl.hpp"
#include "Simulation/NativeSimulationFamilyLabel.hpp"
#include "Simulation/NativeSimulationObservation.hpp"
#include "Simulation/NativeSimulationPresentationStep.hpp"
#include "NativeSimulationAwaiter.hpp"
#include "NativeSimulationConditionKind.hpp"
#include "NativeSimulationDisplay.hpp"
#include "NativeSimulationEdgeHighlight.hpp"
#include "NativeSimulationFrameClock.hpp"
#include "NativeSimulationMotion.hpp"
#include "NativeSimulationReport.hpp"
#include "NativeSimulationRouteCache.hpp"
#include "NativeSimulationSpanAnchor.hpp"
#include "NativeSimulationWalker.hpp"
#include "NativeSimulationWalkerPath.hpp"

namespace zelvora {

class ChainWorkspaceDocument;

// The one object behind the simulator screen and the presenters its controller calls: it walks the
// walker along the drawn edges against the frame clock, keeps the step the screen shows, reads the
// controller's observations, hands the controller the chain engine's analyses, builds the report
// and runs the screen's actions. GUI thread only; made with make(), since the presenters and tasks
// it hands out hold it weakly.
class NativeSimulationViewModel : public std::enable_shared_from_this<NativeSimulationViewModel> {
public:
  using ReduceMotion = std::function<bool()>;
  using Action = NativeSimulationDisplay::Action;

  // Where a run starts: a state, or the starting distribution.
  struct Start {
    std::optional<std::string> stateID;
    bool usesDistribution = false;
  };

  static constexpr std::string_view seedRefusal =
      "Seeds are 1 to 64 letters or digits, optionally followed by a hyphen and a run number of 4 to 9 digits.";

  // Without a clock the view model uses the display clock.
  static std::shared_ptr<NativeSimulationViewModel> make(std::shared_ptr<EngineRequestTransport> transport,
                                                         ReduceMotion reduceMotion,
                                                         std::shared_ptr<NativeSimulationFrameClock> clock = nullptr);
  ~NativeSimulationViewModel();
  NativeSimulationViewModel(const NativeSimulationViewModel&) = delete;
  NativeSimulationViewModel& operator=(const NativeSimulationViewModel&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const Published<NativeSimulationConditionKind>& selectedKind() const { return selectedKind_; }
  const Published<bool>& isBusy() const { return isBusy_; }
  const Published<double>& speed() const { return speed_; }
  const Published<std::string>& seedText() const { return seedText_; }
  const Published<std::optional<std::string>>& seedError() const { return seedError_; }
  const Published<std::optional<std::string>>& actionError() const { return actionError_; }
  const Published<std::int64_t>& presentedCursor() const { return presentedCursor_; }
  const Published<double>& timelinePosition() const { return timelinePosition_; }
  const Published<NativeSimulationWalker>& walker() const { return walker_; }
  const Published<std::optional<NativeSimulationPresentationStep>>& presentationStep() const { return presentationStep_; }
  const Published<std::optional<NativeSimulationObservation>>& distributionPreview() const { return distributionPreview_; }
  const Published<std::optional<NativeSimulationObservation>>& observation() const { return observation_; }
  const Published<NativeSimulationFamilyLabel>& familyLabel() const { return familyLabel_; }
  const Published<NativeSimulationReport>& report() const { return report_; }
  const Published<bool>& isOpen() const { return isOpen_; }

  const OstrelClient client;
  const ReduceMotion reduceMotion;
  const std::shared_ptr<NativeSimulationFrameClock> clock;

  // --- Presentation ---

  // Installs the four presenters and the change subscription on the control, replacing those
  // installed on a control attached before.
  void attach(const std::shared_ptr<NativeSimulationControl>& simulation);
  // Reads the controller once, from posted work, however many changes come in one burst.
  void requestRefresh();
  void refresh();

  // --- Actions ---

  void perform(Action action, const std::shared_ptr<NativeSimulationControl>& simulation, Start start);
  // Drops the pending ready action and the controller's pending start.
  void cancelReadyAction(const std::shared_ptr<NativeSimulationControl>& simulation);
  void setSelectedKind(NativeSimulationConditionKind kind) { selectedKind_ = kind; }
  void setSeedText(std::string text);
  void setSpeed(double speed, const std::shared_ptr<NativeSimulationControl>& simulation);
  // The transport button showing the glyph; nothing for a disabled one.
  void performTransport(ZelvoraSimulationTransportGlyph glyph, const std::shared_ptr<NativeSimulationControl>& simulation);
  // Moves the cursor to the timeline position, one navigation at a time, ending on the last
  // position asked for.
  void scrub(double position, const std::shared_ptr<NativeSimulationControl>& simulation);
  void setStageVisible(bool visible, const std::shared_ptr<NativeSimulationControl>& simulation);
  // Shows the failure of an action as the action error, unless it is a cancellation or the
  // controller's snapshot already shows it; the stage's own actions report here as well.
  void showActionFailure(const std::exception_ptr& failure, const NativeSimulationControl* simulation);
  // Closes the simulator, cancels the analyses and the report, and waits for the controller's
  // shutdown.
  QCoro::Task<void> shutdown(std::shared_ptr<NativeSimulationControl> simulation);

  // --- Analyses and report ---

  // When the stage appears or its document changes: attaches, reads the document's chain and asks
  // the chain engine for the analyses of a chain not analysed yet.
  void prepare(const std::shared_ptr<NativeSimulationControl>& simulation, ChainWorkspaceDocument& document);
  // The SVG contour around the states on the simulator's chain, or nothing.
  std::optional<std::string> contourPath(const std::vector<std::string>& stateIDs);

private:
  struct MadeByMake {};

public:
  NativeSimulationViewModel(MadeByMake, std::shared_ptr<EngineRequestTransport> transport, ReduceMotion reduceMotion,
                            std::shared_ptr<NativeSimulationFrameClock> clock);

private:
  using Direction = NativeSimulationWalkerPath::Direction;
  using Span = NativeSimulationPlaybackSpan;

  struct Motion {
    NativeSimulationPresentationStep step;
    double start = 0;
    std::optional<NativeSimulationWalkerPath> path;
    std::string leaving;
    std::string reaching;
    NativeSimulationMotion timing;
    std::uint64_t token = 0;
    std::optional<std::uint64_t> highlight;
    NativeSimulationAwaiter awaiter;
  };

  struct SpanState {
    std::shared_ptr<Span> span;
    std::uint64_t token = 0;
    bool started = false;
    NativeSimulationSpanAnchor anchor;
    std::int64_t lastActiveIndex = -1;
    std::optional<std::uint64_t> activeHighlight;
    bool reducedMotion = false;
    NativeSimulationAwaiter awaiter;
  };

  struct Highlight {
    std::uint64_t id = 0;
    NativeSimulationEdgeHighlight light;
  };

  // Answers to hand out once a frame's state is final.
  using Answers = std::vector<std::pair<NativeSimulationAwaiter, bool>>;

  struct RefreshKey {
    std::int64_t cursorStep = 0;
    std::int64_t timelineHead = 0;
    std::int64_t observationRevision = 0;
    std::optional<std::string> initialStateID;
    std::optional<std::string> currentStateID;
    friend bool operator==(const RefreshKey&, const RefreshKey&) = default;
  };

  // A task kept in a field: cancelled through its stop source, applied only while its generation
  // is current.
  struct Running {
    std::stop_source stop;
  };

  // Presenters, each run by a closure holding the view model weakly.
  static QCoro::Task<bool> presentTransition(std::weak_ptr<NativeSimulationViewModel> weak,
                                             NativeSimulationPresentationStep step);
  static QCoro::Task<bool> presentSpan(std::weak_ptr<NativeSimulationViewModel> weak, std::shared_ptr<Span> span);
  NativeSimulationAwaiter beginTransition(const NativeSimulationPresentationStep& step);
  NativeSimulationAwaiter beginSpan(const std::shared_ptr<Span>& span);
  void catchUp(std::int64_t step);

  // Ends whatever is presented: waiting presenters answer false and the walker rests on the
  // controller's current state. A new presentation keeps the highlights already fading.
  void cut(bool keepingFadingHighlights = false);
  std::uint64_t beginPresentation();
  void ensureFrameHandler();
  void frame(double time);
  void motionFrame(double time, Answers& answers);
  void arrive(double time, Answers& answers);
  void spanFrame(double time, Answers& answers);
  void finishSpan(bool answer, Answers& answers);
  std::uint64_t addHighlight(std::string edgeID, double start, double lead, double fade);
  void fadeHighlight(std::optional<std::uint64_t> id, double time, std::optional<double> fade = std::nullopt);
  // The walker as drawn so far: the frame's draft while a frame runs, else the one shown.
  const NativeSimulationWalker& shownWalker() const { return frameWalker_ ? *frameWalker_ : walker_.value(); }
  void setWalker(NativeSimulationWalker walker);
  // The walker's lit edges at the time; faded highlights go.
  std::map<std::string, double> edgeIntensities(double time);
  std::optional<NativeSimulationWalkerPath> path(const NativeSimulationTransition& transition, Direction direction);
  std::shared_ptr<NativeSimulationControl> control() const { return simulation_.lock(); }

  // Actions.
  struct Seed {
    std::string decimal;
    std::optional<EngineJSON> series;
  };
  std::optional<Seed> startSeed();
  Seed runAgainSeed(NativeSimulationControl& simulation);
  // The ready action's operation on the controller, answering whether it started a run.
  static QCoro::Task<bool> readyOperation(NativeSimulationControl& simulation, Action action, const Start& start,
                                          const std::optional<Seed>& seed, double speed);
  // Actions and report reads hold the controller only between their waits: one whose controller
  // goes while it waits ends without applying anything.
  static QCoro::Task<void> runReadyAction(std::weak_ptr<NativeSimulationViewModel> weak,
                                          std::weak_ptr<NativeSimulationControl> simulation, Action action,
                                          std::uint64_t generation, Start start, std::optional<Seed> seed,
                                          std::stop_token stopToken);
  static QCoro::Task<void> runTransport(std::weak_ptr<NativeSimulationViewModel> weak,
                                        std::weak_ptr<NativeSimulationControl> simulation,
                                        ZelvoraSimulationTransportGlyph glyph, std::int64_t cursor, std::int64_t head,
                                        double speed);
  static QCoro::Task<void> runScrub(std::weak_ptr<NativeSimulationViewModel> weak,
                                    std::weak_ptr<NativeSimulationControl> simulation);

  // Analyses and report.
  void startAnalyses(const std::shared_ptr<NativeSimulationControl>& simulation, std::string kernel, EngineJSON graph);
  static QCoro::Task<void> runAnalyses(std::weak_ptr<NativeSimulationViewModel> weak,
                                       std::weak_ptr<NativeSimulationControl> simulation, std::uint64_t generation,
                                       EngineJSON graph, std::stop_token stopToken);
  void refreshReturnLine(NativeSimulationControl& simulation);
  void refreshReport(NativeSimulationControl& simulation);
  static QCoro::Task<void> runTheory(std::weak_ptr<NativeSimulationViewModel> weak, std::uint64_t generation,
                                     ChainCanvasSnapshot graph, EngineJSON runRequest, std::stop_token stopToken);
  static QCoro::Task<void> runHistory(std::weak_ptr<NativeSimulationViewModel> weak,
                                      std::weak_ptr<NativeSimulationControl> simulation, std::uint64_t generation,
                                      std::string cohortKey);
  ChainDynamicsDomain& dynamicsDomain();
  // Publishes the report with one field changed; nothing when the field already holds the value
  // (the report is copied only then; its history is shared).
  template <typename Field> void setReport(Field NativeSimulationReport::* field, std::type_identity_t<Field> value) {
    if (sameValue(report_.value().*field, value)) return;
    NativeSimulationReport updated = report_.value();
    updated.*field = std::move(value);
    report_ = std::move(updated);
  }
  void setGraph(std::optional<ChainCanvasSnapshot> snapshot);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<NativeSimulationConditionKind> selectedKind_{objectWillChange_, NativeSimulationConditionKind::none};
  Published<bool> isBusy_{objectWillChange_, false};
  Published<double> speed_{objectWillChange_, NativeSimulationDisplay::defaultSpeed};
  Published<std::string> seedText_{objectWillChange_};
  Published<std::optional<std::string>> seedError_{objectWillChange_};
  Published<std::optional<std::string>> actionError_{objectWillChange_};
  Published<std::int64_t> presentedCursor_{objectWillChange_, 0};
  Published<double> timelinePosition_{objectWillChange_, 0};
  Published<NativeSimulationWalker> walker_{objectWillChange_};
  Published<std::optional<NativeSimulationPresentationStep>> presentationStep_{objectWillChange_};
  Published<std::optional<NativeSimulationObservation>> distributionPreview_{objectWillChange_};
  Published<std::optional<NativeSimulationObservation>> observation_{objectWillChange_};
  Published<NativeSimulationFamilyLabel> familyLabel_{objectWillChange_};
  Published<NativeSimulationReport> report_{objectWillChange_};
  Published<bool> isOpen_{objectWillChange_, false};

  std::weak_ptr<NativeSimulationControl> simulation_;
  Subscription subscription_;
  bool refreshPending_ = false;
  std::optional<RefreshKey> refreshKey_;

  std::uint64_t presentationToken_ = 0;
  std::optional<Motion> motion_;
  std::optional<SpanState> spanState_;
  std::vector<Highlight> highlights_;
  std::uint64_t lastHighlight_ = 0;
  std::optional<NativeSimulationFrameClock::Token> frameToken_;
  std::optional<NativeSimulationWalker> frameWalker_;

  std::optional<ChainCanvasSnapshot> snapshotGraph_;
  std::optional<EngineJSON> graphValue_;
  NativeSimulationRouteCache routes_;
  std::map<std::string, std::string, std::less<>> contours_;
  std::shared_ptr<ChainDynamicsDomain> domain_;

  std::optional<Running> readyActionTask_;
  std::uint64_t readyActionGeneration_ = 0;
  std::optional<std::int64_t> scrubTarget_;
  bool scrubbing_ = false;

  std::optional<Running> analysisTask_;
  std::uint64_t analysisGeneration_ = 0;
  std::optional<std::string> analysisKernel_;
  std::optional<Running> theoryTask_;
  std::uint64_t theoryGeneration_ = 0;
  std::optional<std::string> theoryKey_;
  std::uint64_t historyGeneration_ = 0;
  std::optional<std::string> historyKey_;
};

} // namespace zelvora
