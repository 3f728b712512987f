// Real-time playback of the simulation controller: the loop, its waits, spans, catch-ups and
// refills, and the presentation's visibility.
#include <cmath>

#include <QtGlobal>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationError.hpp"

namespace zelvora {

namespace {

// Above this many steps per second playback is presented as spans and moves linearly.
constexpr double spanSpeed = 10;
// A refill starts when no more steps than this are buffered ahead of the cursor.
constexpr std::int64_t refillMargin = 2000;

// The decay lasts a number of steps, divided by the speed to make it a time. It covers two steps
// at spanSpeed and one more for each further 15 steps per second: 2 / 10 = 0.2 at speed 10, 3 / 25
// = 0.12 at 25 and 4 / 40 = 0.1 at 40.
double edgeDecay(double speed) { return ((speed - spanSpeed) / 15 + 2) / speed; }

} // namespace

// The comparison is negated so that NaN, for which speed > 0 is false, is refused along with zero
// and negative values. Intervals are computed as 1 / speed, so play and setPlaybackSpeed call this
// before they store a speed.
void NativeSimulationController::checkSpeed(double speed) {
  if (!(speed > 0) || !std::isfinite(speed)) throw NativeSimulationError::invalid("Playback speed must be positive.");
}

// A missing speed counts as 1. Up to spanSpeed the times shrink as the speed grows but are capped
// for slow playback: speed 1 gives 0.52 and 0.11, speed 2 gives 0.36 and 0.075. Above it a step
// fills its whole interval, 0.05 at speed 20.
NativeSimulationPresentationStep NativeSimulationController::playbackPresentation(std::optional<double> speed) {
  const double s = speed.value_or(1);
  NativeSimulationPresentationStep step;
  step.mode = NativeSimulationPresentationStep::Mode::playback;
  if (s <= spanSpeed) {
    step.duration = std::min(0.72 / s, 0.52);
    step.highlightLead = std::min(0.15 / s, 0.11);
  } else {
    step.duration = 1 / s;
    step.linear = true;
    step.edgeDecay = edgeDecay(s);
  }
  return step;
}

void NativeSimulationController::play(bool automatic, double speed) {
  checkSpeed(speed);
  if (automatic && snapshot_->phase == Phase::completed) return;
  // A start by hand lifts the stop at a known completion, except during a replay, where seek still
  // ends at the completion step. The phase has to become paused here because the check below lets
  // no other phase through.
  if (completion_ && !replaying_) {
    allowsPastCompletion_ = true;
    if (snapshot_->phase == Phase::completed) updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
  }
  if (snapshot_->phase != Phase::paused) return;
  if (automatic && snapshot_->impossibleResult) return;
  // The loop is still presenting the step after which it was to pause, so the pause is withdrawn
  // and the same loop carries on. Starting another one would raise the generation and leave the
  // step on show uncommitted.
  if (gracefulPausePending_ && presentingTransition_) {
    if (activePlaybackSpan_) activePlaybackSpan_->clearGracefulPause();
    gracefulPausePending_ = false;
    playbackSpeed_ = speed;
    nextPlaybackStepAt_ = clock_->now();
    updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::playing; });
    return;
  }
  playbackSpeed_ = speed;
  // An automatic start waits one interval before its first step, 0.5 s at speed 2; a start by hand
  // is due at once.
  nextPlaybackStepAt_ = clock_->now() + (automatic ? 1 / speed : 0);
  updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::playing; });
  // While hidden, the phase still becomes playing but no loop runs; the flag makes
  // setPresentationVisible start it later.
  if (presentationVisible_.value()) startPlaybackLoop();
  else visibilitySuspendedPlayback_ = true;
}

// Raising the generation retires an earlier loop: its passes compare their own number with the
// current one and end at the next check. The task captures a weak pointer so that a running loop
// does not keep the controller alive.
void NativeSimulationController::startPlaybackLoop() {
  if (!presentationVisible_.value() || snapshot_->phase != Phase::playing) return;
  const std::int64_t loopGeneration = ++playbackGeneration_;
  playbackTask_ = SharedTask<void>::start([weak = weak_from_this(), loopGeneration](std::stop_token stopToken) {
    return playbackLoop(weak, loopGeneration, std::move(stopToken));
  });
}

QCoro::Task<void> NativeSimulationController::playbackLoop(std::weak_ptr<NativeSimulationController> weak,
                                                           std::int64_t loopGeneration, std::stop_token stopToken) {
  for (;;) {
    // The pass is declared outside the condition so that the locked pointer is released before the
    // wait below. The loop itself therefore owns no controller while a pass is suspended.
    std::optional<QCoro::Task<bool>> pass;
    if (const auto self = weak.lock(); self && !stopToken.stop_requested())
      pass.emplace(self->playbackPass(loopGeneration, stopToken));
    if (!pass || !co_await std::move(*pass)) co_return;
  }
}

// A pending graceful pause counts as continuing although the phase is no longer playing; otherwise
// the step already on show would be dropped instead of committed.
bool NativeSimulationController::shouldContinuePlayback(std::int64_t loopGeneration) const {
  return loopGeneration == playbackGeneration_ && presentationVisible_.value() &&
         (snapshot_->phase == Phase::playing || gracefulPausePending_);
}

// A failure from a retired loop is ignored, since it must not pause the playback that replaced it.
void NativeSimulationController::playbackFailed(const std::exception_ptr& failure, std::int64_t loopGeneration) {
  if (loopGeneration != playbackGeneration_) return;
  updateSnapshot([&](Snapshot& snapshot) { snapshot.error = errorDescription(failure); });
  pause(false);
}

// One pass either waits for the due time, presents a span, or commits the steps that are due, and
// answers whether the loop should go round again. After each wait hold is tested before a member
// is touched, because the controller may have been released meanwhile.
QCoro::Task<bool> NativeSimulationController::playbackPass(std::int64_t loopGeneration, std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  const auto stillPlaying = [&] {
    return loopGeneration == playbackGeneration_ && snapshot_->phase == Phase::playing && nextPlaybackStepAt_ &&
           playbackSpeed_;
  };
  if (stopToken.stop_requested() || !presentationVisible_.value() || !stillPlaying()) co_return false;
  const double due = *nextPlaybackStepAt_;
  const double speed = *playbackSpeed_;
  const double now = clock_->now();
  // Too early: sleep and return without taking a step. The next pass reads the due time and speed
  // afresh, so a speed change during the sleep takes effect.
  if (now < due) {
    auto released = hold.across(waitForDueStep(due - now, loopGeneration));
    co_return co_await std::move(released) && hold;
  }

  // The step due now plus those missed since. At speed 20 and 0.12 s late this is floor(2.4) + 1 =
  // 3; exactly on time it is 1.
  const auto dueSteps = static_cast<std::int64_t>(std::floor(speed * (now - due))) + 1;
  std::int64_t count = dueSteps;
  std::exception_ptr failure;
  try {
    // A span is tried only when playback is not behind. If it is declined while playback still
    // runs, control falls through to an ordinary single step below.
    if (dueSteps == 1 && speed > spanSpeed && playbackSpanPresenter) {
      auto released = hold.across(presentPlaybackSpan(loopGeneration));
      if (co_await std::move(released)) co_return true;
      if (!hold || !stillPlaying()) co_return false;
    }
    // When behind, the missed steps are buffered first, so that the loop below can commit them
    // without stopping to fetch.
    if (dueSteps >= 2) {
      const std::int64_t target = snapshot_->cursorStep + dueSteps;
      if (target < 0 || !runExists())
        throw NativeSimulationError::invalid("Requested trajectory steps must be nonnegative and belong to an active run.");
      const std::int64_t runGeneration = generation_;
      while (static_cast<std::int64_t>(trajectory_.size()) < target) {
        auto released = hold.across(refill());
        const std::int64_t added = co_await std::move(released);
        if (!hold) co_return false;
        // Fewer than blockSize steps means the engine gave a short block, so asking again is
        // pointless; playbackStep then works with what is there.
        if (generation_ != runGeneration || stopToken.stop_requested() || added < blockSize) break;
      }
      if (loopGeneration != playbackGeneration_ || !presentationVisible_.value() || snapshot_->phase != Phase::playing)
        co_return false;
    }
    const std::int64_t before = snapshot_->cursorStep;
    for (std::int64_t taken = 0; taken < count;) {
      // Only a lone step is animated. Steps taken to catch up are committed silently, and the
      // catch-up presenter is told the final cursor once at the end.
      auto released = hold.across(playbackStep(count == 1, loopGeneration));
      co_await std::move(released);
      if (!hold) co_return false;
      ++taken;
      if (stopToken.stop_requested() || loopGeneration != playbackGeneration_ || snapshot_->phase != Phase::playing) break;
    }
    if (count >= 2 && snapshot_->cursorStep != before && loopGeneration == playbackGeneration_ &&
        presentationVisible_.value() && playbackCatchUpPresenter)
      playbackCatchUpPresenter(snapshot_->cursorStep);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!hold) co_return false;
  if (failure) {
    playbackFailed(failure, loopGeneration);
    co_return false;
  }
  if (!stillPlaying()) co_return false;
  // The next due time grows from the previous one, not from now, so small delays do not add up:
  // three steps at speed 20 from 10.0 lead to 10.15, even if they were committed at 10.12.
  nextPlaybackStepAt_ = *nextPlaybackStepAt_ + static_cast<double>(count) / *playbackSpeed_;
  co_return true;
}

// The sleep runs as a task of its own, kept in playbackWait_, so that setPlaybackSpeed can cut it
// short without cancelling the loop. The answer says whether the loop may run another pass.
QCoro::Task<bool> NativeSimulationController::waitForDueStep(double seconds, std::int64_t loopGeneration) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  const SharedTask<void> wait = SharedTask<void>::start(
      [clock = clock_, seconds](std::stop_token stopToken) { return clock->sleep(seconds, std::move(stopToken)); });
  playbackWait_ = wait;
  // Copied before the wait, because playbackTask_ may name a different loop by the time the sleep
  // ends.
  const SharedTask<void> loop = playbackTask_;
  // However the sleep ends, by time or by cancellation, its outcome is dropped; the state read
  // afterwards decides whether to go on.
  try {
    auto released = hold.across(wait.value());
    co_await std::move(released);
  } catch (...) {
  }
  if (!hold) co_return false;
  // A newer loop may have stored its own wait here by now, and that one must stay cancellable.
  if (loopGeneration == playbackGeneration_) playbackWait_ = {};
  co_return !loop.isCancelled() && loopGeneration == playbackGeneration_ && snapshot_->phase == Phase::playing &&
      presentationVisible_.value();
}

// Hands the buffered steps ahead of the cursor to the presenter as one span and waits for it to
// finish. The steps are committed along the way through commitSpanBoundary, so a true answer means
// the pass has nothing left to commit.
QCoro::Task<bool> NativeSimulationController::presentPlaybackSpan(std::int64_t loopGeneration) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  // With the cursor at the end of the buffer the span would be empty, so a block is fetched first.
  // That wait is why the conditions are all tested again below.
  if (snapshot_->cursorStep == static_cast<std::int64_t>(trajectory_.size())) {
    auto released = hold.across(refill());
    co_await std::move(released);
    if (!hold) co_return false;
  }
  const std::int64_t first = snapshot_->cursorStep;
  if (!playbackSpanPresenter || !presentationVisible_.value() || snapshot_->phase != Phase::playing ||
      loopGeneration != playbackGeneration_ || !playbackSpeed_ || *playbackSpeed_ <= spanSpeed ||
      first >= static_cast<std::int64_t>(trajectory_.size()))
    co_return false;
  const std::int64_t runGeneration = generation_;
  const std::int64_t presentation = presentationGeneration_;
  // The span reaches from the cursor to the end of the buffer: cursor 5000 with 20000 steps
  // buffered gives 15000 steps. Its callback carries the generations of this moment, so a late
  // boundary cannot move another run or loop.
  const auto span = std::make_shared<NativeSimulationPlaybackSpan>(
      first, static_cast<std::int64_t>(trajectory_.size()) - first, *playbackSpeed_,
      [weak = weak_from_this(), runGeneration, loopGeneration, presentation, first](std::int64_t boundary) {
        const auto self = weak.lock();
        return self && self->commitSpanBoundary(runGeneration, loopGeneration, presentation, first, boundary);
      });
  // The clock of the span is set when the presenter really starts, not when the span is made. The
  // span is captured weakly because it owns this callback and would otherwise keep itself alive.
  span->onStart = [weak = weak_from_this(), weakSpan = std::weak_ptr<NativeSimulationPlaybackSpan>(span)] {
    const auto self = weak.lock();
    const auto started = weakSpan.lock();
    if (self && started && self->activePlaybackSpan_ == started) self->retimeSpan(*started, started->speed);
  };
  activePlaybackSpan_ = span;
  presentingTransition_ = true;
  // The presenter may be replaced, or the controller go, while it runs: the call keeps its own.
  const PlaybackSpanPresenter presenter = playbackSpanPresenter;
  auto released = hold.across(presenter(span));
  const bool ok = co_await std::move(released);
  // If the active span is no longer this one, the shared fields belong to whatever replaced or
  // ended it and are left alone.
  if (!hold || activePlaybackSpan_ != span) co_return false;
  activePlaybackSpan_ = nullptr;
  playbackSpanStartedAt_ = std::nullopt;
  presentingTransition_ = false;
  span->onRetime = nullptr;
  span->onStart = nullptr;
  if (!ok && presentationGeneration_ == presentation) {
    pause(false);
    co_return false;
  }
  if (ok && generation_ == runGeneration && playbackGeneration_ == loopGeneration &&
      presentationGeneration_ == presentation && presentationVisible_.value()) {
    // The span ended because playback did, by a graceful pause or by a stop in seek. True is still
    // right: the next pass finds the phase changed and ends the loop.
    if (snapshot_->phase != Phase::playing) {
      nextPlaybackStepAt_ = std::nullopt;
      gracefulPausePending_ = false;
    }
    co_return true;
  }
  co_return false;
}

// The boundary counts steps from the start of the span: first step 5000 and boundary 3 seek to
// 5003. The answer tells the span whether playback goes on, which is no longer so once seek has
// completed or paused the run.
bool NativeSimulationController::commitSpanBoundary(std::int64_t runGeneration, std::int64_t loopGeneration,
                                                    std::int64_t presentation, std::int64_t firstStep,
                                                    std::int64_t boundary) {
  if (generation_ != runGeneration || playbackGeneration_ != loopGeneration || presentationGeneration_ != presentation ||
      !presentationVisible_.value() || !(snapshot_->phase == Phase::playing || gracefulPausePending_))
    return false;
  try {
    seek(firstStep + boundary);
  } catch (const std::exception& error) {
    updateSnapshot([&](Snapshot& snapshot) { snapshot.error = error.what(); });
    pause(false);
    return false;
  }
  // The due time is kept in step with the span, so that ordinary passes can take over when it
  // ends: a start at 10.0, interval 0.05 and boundary 3 give 10.15.
  if (playbackSpanStartedAt_)
    nextPlaybackStepAt_ = *playbackSpanStartedAt_ + static_cast<double>(boundary) * playbackSpanInterval_;
  refillWhilePlaying();
  return snapshot_->phase == Phase::playing || gracefulPausePending_;
}

// Moves the start back as if the committed steps had all run at the new speed. With 40 committed
// at time 100 and speed 20, the start becomes 98, so boundary 41 falls at 100.05 without a jump.
void NativeSimulationController::retimeSpan(NativeSimulationPlaybackSpan& span, double speed) {
  const double now = clock_->now();
  playbackSpanInterval_ = 1 / speed;
  playbackSpanStartedAt_ = now - static_cast<double>(span.committedCount) * playbackSpanInterval_;
  nextPlaybackStepAt_ = now;
}

void NativeSimulationController::refillWhilePlaying() {
  // With 12000 steps buffered, a cursor at 9999 leaves 2001 and starts nothing, while 10000 leaves
  // 2000 and does. A refill already under way is enough.
  if (static_cast<std::int64_t>(trajectory_.size()) - snapshot_->cursorStep > refillMargin || refillTask_) return;
  const std::int64_t refillGeneration = ++refillGeneration_;
  const std::weak_ptr<NativeSimulationController> weak = weak_from_this();
  const SharedTask<std::int64_t> task = SharedTask<std::int64_t>::start(
      [weak, refillGeneration](std::stop_token stopToken) -> QCoro::Task<std::int64_t> {
        HeldBetweenWaits<NativeSimulationController> hold(weak);
        if (!hold) co_return 0;
        std::exception_ptr failure;
        std::int64_t added = 0;
        try {
          // Errors are not published to the snapshot: playback still has steps in hand, so a
          // failure ahead of need goes to the log instead.
          auto released = hold.across(hold->advance(blockSize, false, false, stopToken));
          added = co_await std::move(released);
        } catch (...) {
          failure = std::current_exception();
        }
        // A refill that outlives its controller has added nothing anyone will see.
        if (!hold) co_return 0;
        // Cleared only if no later refill has taken the slot; otherwise the newer task would be
        // forgotten while it runs.
        if (hold->refillGeneration_ == refillGeneration) hold->refillTask_ = {};
        if (failure) std::rethrow_exception(failure);
        co_return added;
      });
  refillTask_ = task;
  // Nobody waits for this refill, so a detached coroutine watches it and logs a failure. It takes
  // its values as parameters, not captures, because captures would die with the temporary lambda
  // at the first suspension.
  [](std::weak_ptr<NativeSimulationController> weak, SharedTask<std::int64_t> refill,
     std::int64_t refillGeneration) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      auto ended = refill.value();
      co_await std::move(ended);
    } catch (...) {
      failure = std::current_exception();
    }
    const auto self = weak.lock();
    if (failure && self && self->refillGeneration_ == refillGeneration)
      qWarning("[Native Simulator refill] %s", errorDescription(failure).c_str());
  }(weak, task, refillGeneration);
}

// Commits one step after its presentation, if there is one. It returns without moving when the run
// is at its completion, the loop has been retired or the buffer has nothing beyond the cursor.
QCoro::Task<void> NativeSimulationController::playbackStep(bool animated, std::int64_t loopGeneration) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  if (snapshot_->phase == Phase::configuring) co_return;
  if (!allowsPastCompletion_ && completion_ && snapshot_->cursorStep >= completion_->step) co_return;
  if (snapshot_->cursorStep == static_cast<std::int64_t>(trajectory_.size())) {
    auto released = hold.across(refill());
    co_await std::move(released);
    if (!hold) co_return;
  }
  const std::int64_t cursor = snapshot_->cursorStep;
  if (!shouldContinuePlayback(loopGeneration) || cursor >= static_cast<std::int64_t>(trajectory_.size())) co_return;
  const std::optional<NativeSimulationTransition> taken = transition(cursor);
  if (animated && transitionPresenter && taken) {
    const std::int64_t presentation = presentationGeneration_;
    presentingTransition_ = true;
    NativeSimulationPresentationStep step = playbackPresentation(playbackSpeed_);
    step.fromStep = cursor;
    step.toStep = cursor + 1;
    step.transition = *taken;
    const TransitionPresenter presenter = transitionPresenter;
    auto released = hold.across(presenter(step));
    const bool finished = co_await std::move(released);
    // A changed presentation generation means this presentation was superseded, so its flag must
    // not be cleared here.
    if (!hold || presentationGeneration_ != presentation) co_return;
    presentingTransition_ = false;
    if (!finished) {
      pause(false);
      co_return;
    }
    // Playback may have been stopped or hidden during the animation. A graceful pause passes this
    // check, and its step is committed before the pending flag is cleared.
    if (!shouldContinuePlayback(loopGeneration)) co_return;
  }
  seek(cursor + 1);
  gracefulPausePending_ = false;
}

// Hiding stops the loop but leaves the phase at playing, with a flag that playback was suspended;
// showing again uses that flag to restart it.
void NativeSimulationController::setPresentationVisible(bool visible) {
  if (visible == presentationVisible_.value()) return;
  presentationVisible_ = visible;
  if (!visible) {
    if (snapshot_->phase != Phase::playing) return;
    visibilitySuspendedPlayback_ = true;
    if (navigationInFlight_) nextPlaybackStepAt_ = clock_->now() + (playbackSpeed_ ? 1 / *playbackSpeed_ : 1.0);
    stopPlaybackLoop();
    cancelPresentations();
    presentingTransition_ = gracefulPausePending_ = false;
    return;
  }
  resumeVisibilityWaiters(true);
  if (visibilitySuspendedPlayback_ && snapshot_->phase == Phase::playing) {
    visibilitySuspendedPlayback_ = false;
    // A navigation still under way would compete with the loop for the cursor, so the restart is
    // left to its end.
    if (navigationInFlight_) resumePlaybackAfterNavigation_ = true;
    else startPlaybackLoop();
  }
}

// Returns whether playback was running. The due time is moved to now before the sleep is
// cancelled, so the woken loop finds a step due at the new speed.
bool NativeSimulationController::setPlaybackSpeed(double speed) {
  checkSpeed(speed);
  playbackSpeed_ = speed;
  if (snapshot_->phase != Phase::playing) return false;
  if (activePlaybackSpan_) {
    retimeSpan(*activePlaybackSpan_, speed);
    activePlaybackSpan_->updateSpeed(speed);
  } else {
    nextPlaybackStepAt_ = clock_->now();
  }
  playbackWait_.cancel();
  return true;
}

bool NativeSimulationController::activePlaybackSpan(const std::shared_ptr<NativeSimulationPlaybackSpan>& span) const {
  return span && span == activePlaybackSpan_ && !span->cancelled;
}

QCoro::Task<void> NativeSimulationController::skipToCompletion(double speed) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  if (!completion_) co_return;
  // Playback is paused first so that no loop moves the cursor during the waits below. Pending
  // writes are awaited before the experiment is marked as continued.
  pause(false);
  seek(completion_->step);
  // The experiments outlive a controller released during their write.
  const std::shared_ptr<NativeSimulationExperimentController> experiments = experiments_;
  auto writing = hold.across(awaitPendingExperimentWrites());
  co_await std::move(writing);
  if (!hold) co_return;
  auto marking = hold.across(experiments->markContinued());
  co_await std::move(marking);
  if (!hold) co_return;
  allowsPastCompletion_ = true;
  replaying_ = false;
  // The seek above leaves the phase at completed, and play starts only from paused.
  updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
  play(false, speed);
}

} // namespace zelvora
