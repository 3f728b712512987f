// The view model's construction, attachment to a controller and the coalesced refresh.
#include "NativeSimulationViewModel.hpp"

#include <exception>

#include "NativeSimulationDisplayClock.hpp"

namespace zelvora {

std::shared_ptr<NativeSimulationViewModel> NativeSimulationViewModel::make(std::shared_ptr<EngineRequestTransport> transport,
                                                                           ReduceMotion reduceMotion,
                                                                           std::shared_ptr<NativeSimulationFrameClock> clock) {
  return std::make_shared<NativeSimulationViewModel>(MadeByMake{}, std::move(transport), std::move(reduceMotion),
                                                     std::move(clock));
}

// Inside the initializers the names reduceMotion and clock mean the parameters, not the members.
// An empty function is replaced by one answering false, so the member can be called without a
// test.
NativeSimulationViewModel::NativeSimulationViewModel(MadeByMake, std::shared_ptr<EngineRequestTransport> transport,
                                                     ReduceMotion reduceMotion,
                                                     std::shared_ptr<NativeSimulationFrameClock> clock)
    : client(std::move(transport)),
      reduceMotion(reduceMotion ? std::move(reduceMotion) : ReduceMotion([] { return false; })),
      clock(clock ? std::move(clock) : std::make_shared<NativeSimulationDisplayClock>()) {}

NativeSimulationViewModel::~NativeSimulationViewModel() {
  if (frameToken_) clock->removeFrameHandler(*frameToken_);
  if (analysisTask_) analysisTask_->stop.request_stop();
  if (theoryTask_) theoryTask_->stop.request_stop();
  if (readyActionTask_) readyActionTask_->stop.request_stop();
  // Presenters still waiting answer false; their closures find the view model gone from now on.
  Answers answers;
  // The awaiters are copied out and both states reset before the first is resolved, so whatever an
  // answer sets off finds nothing presented any more.
  if (motion_) answers.emplace_back(motion_->awaiter, false);
  if (spanState_) answers.emplace_back(spanState_->awaiter, false);
  motion_.reset();
  spanState_.reset();
  for (auto& [awaiter, answer] : answers) awaiter.resolve(answer);
}

void NativeSimulationViewModel::attach(const std::shared_ptr<NativeSimulationControl>& simulation) {
  // The old subscription ends first, also when the new controller is null, which leaves the view
  // model detached.
  subscription_.cancel();
  simulation_ = simulation;
  if (!simulation) return;
  // The controller stores these closures, so a strong pointer in them would let it keep the view
  // model alive.
  const std::weak_ptr<NativeSimulationViewModel> weak = weak_from_this();
  simulation->transitionPresenter = [weak](NativeSimulationPresentationStep step) {
    return presentTransition(weak, std::move(step));
  };
  simulation->playbackSpanPresenter = [weak](std::shared_ptr<Span> span) { return presentSpan(weak, std::move(span)); };
  simulation->playbackCatchUpPresenter = [weak](std::int64_t step) {
    if (const auto self = weak.lock()) self->catchUp(step);
  };
  simulation->cancelTransitionPresentation = [weak] {
    if (const auto self = weak.lock()) self->cut();
  };
  subscription_ = simulation->observeChanges([weak] {
    if (const auto self = weak.lock()) self->requestRefresh();
  });
  // Changes made before the subscription are not reported to it, so the current state is read once
  // here.
  requestRefresh();
}

void NativeSimulationViewModel::requestRefresh() {
  // The first request of a burst posts the work; later ones return here until refresh() clears the
  // flag.
  if (refreshPending_) return;
  refreshPending_ = true;
  clock->post([weak = weak_from_this()] {
    if (const auto self = weak.lock()) self->refresh();
  });
}

void NativeSimulationViewModel::refresh() {
  // Cleared before anything is read, so a change published during this refresh can post another
  // one.
  refreshPending_ = false;
  const auto simulation = control();
  if (!simulation) return;
  const NativeSimulationSnapshot& snapshot = simulation->snapshot().value();
  // While a move or span is being presented, the shown cursor and walker are left alone; only at
  // rest do they take the controller's values.
  if (!motion_ && !spanState_) {
    presentedCursor_ = snapshot.cursorStep;
    timelinePosition_ = static_cast<double>(snapshot.cursorStep);
    NativeSimulationWalker resting = shownWalker();
    resting.stateID = snapshot.currentStateID;
    resting.point = std::nullopt;
    resting.arrived = true;
    setWalker(std::move(resting));
    distributionPreview_ = std::nullopt;
  }
  const RefreshKey key{snapshot.cursorStep, snapshot.timelineHead, simulation->observationRevision().value(),
                       snapshot.initialStateID, snapshot.currentStateID};
  // The observation and return line are read again only when the key differs, while the report is
  // refreshed on every call. The key is stored before the read, so a failed read is not repeated
  // for the same key.
  if (key != refreshKey_) {
    refreshKey_ = key;
    std::optional<NativeSimulationObservation> observed;
    try {
      observed = simulation->previewObservation(0, true, std::nullopt);
    } catch (const std::exception&) {
    }
    // After a failed read this is empty, which clears the previous observation instead of leaving
    // a stale one.
    observation_ = std::move(observed);
    refreshReturnLine(*simulation);
  }
  refreshReport(*simulation);
}

} // namespace zelvora
