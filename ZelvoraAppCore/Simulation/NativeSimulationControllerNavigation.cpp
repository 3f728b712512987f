// Timeline navigation of the simulation controller: moves by steps, single steps and replays.
#include <algorithm>
#include <cstdlib>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Simulation/NativeSimulationController.hpp"
#include "Simulation/NativeSimulationError.hpp"

namespace zelvora {

// A longer move shares at most 2 seconds among its steps. Ten steps take 0.15 each, 1.5 in all;
// forty would take 6, so each gets 2.0 / 40 = 0.05. The decay follows the step length within its
// limits: 3 * 0.05 = 0.15 for forty steps, while ten steps reach the upper limit of 0.24.
NativeSimulationPresentationStep NativeSimulationController::navigationPresentation(std::int64_t distance) {
  NativeSimulationPresentationStep step;
  step.mode = NativeSimulationPresentationStep::Mode::navigation;
  if (distance <= 1) {
    step.duration = 0.52;
    step.highlightLead = 0.11;
    return step;
  }
  const auto steps = static_cast<double>(distance);
  step.duration = std::min(0.15 * steps, 2.0) / steps;
  step.linear = true;
  step.edgeDecay = std::clamp(3 * step.duration, 0.07, 0.24);
  return step;
}

QCoro::Task<bool> NativeSimulationController::navigate(std::int64_t steps, bool animated, std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationController> hold(weak_from_this());
  if (steps == 0 || !runExists() || navigationInFlight_) co_return false;
  const bool wasPlaying = snapshot_->phase == Phase::playing;
  pause(false);
  // Moving on from a completed run lifts the stop at the completion step. During a replay the stop
  // stays, so the replay still ends there.
  if (completion_ && !replaying_) {
    allowsPastCompletion_ = true;
    if (snapshot_->phase == Phase::completed) updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
  }
  // The phase goes back to playing for the length of the move; finishNavigation reads it to decide
  // whether playback resumes.
  if (wasPlaying) updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::playing; });
  const std::int64_t runGeneration = generation_;
  // Both counters are read after the pause, so whatever the pause itself raised does not make this
  // move look overtaken.
  const std::int64_t presentation = presentationGeneration_;
  navigationInFlight_ = true;
  const std::int64_t start = snapshot_->cursorStep;
  const std::int64_t target = start + steps;
  // The target may be negative, the floor not: from step 3, a move by -5 has target -2 and floor
  // 0, and the animation then covers 3 steps.
  const std::int64_t floor = std::max<std::int64_t>(target, 0);
  const auto finish = [&] { finishNavigation(wasPlaying, runGeneration, presentation, stopToken.stop_requested()); };
  const auto current = [&] { return generation_ == runGeneration && presentationGeneration_ == presentation; };

  std::exception_ptr failure;
  bool moved = false;
  try {
    if (target > static_cast<std::int64_t>(trajectory_.size())) {
      if (!runExists())
        throw NativeSimulationError::invalid("Requested trajectory steps must be nonnegative and belong to an active run.");
      const std::int64_t fetchGeneration = generation_;
      // Reaching step n takes n buffered transitions. With 10000 held and a target of 10005, one
      // refill is enough; a block shorter than blockSize that still leaves the target out of reach
      // ends the move with false.
      while (static_cast<std::int64_t>(trajectory_.size()) < target) {
        auto released = hold.across(refill());
        const std::int64_t added = co_await std::move(released);
        // Once the controller has gone, nothing of it is touched again.
        if (!hold) co_return false;
        if (generation_ != fetchGeneration || stopToken.stop_requested() ||
            (added < blockSize && static_cast<std::int64_t>(trajectory_.size()) < target)) {
          finish();
          co_return false;
        }
      }
    }
    // The refills above wait, and another run or a hard pause may have taken over in the meantime.
    if (!current()) {
      finish();
      co_return false;
    }
    auto released = hold.across(waitUntilPresentationVisible(stopToken));
    const bool visible = co_await std::move(released);
    if (!hold) co_return false;
    if (!visible) {
      finish();
      co_return false;
    }
    if (!animated || !transitionPresenter) {
      seek(std::min(floor, static_cast<std::int64_t>(trajectory_.size())));
      moved = snapshot_->cursorStep != start;
    } else {
      const std::int64_t distance = std::abs(floor - start);
      const std::int64_t direction = steps < 0 ? -1 : 1;
      const NativeSimulationPresentationStep values = navigationPresentation(distance);
      for (std::int64_t presented = 1; distance > 0; ++presented) {
        const std::int64_t cursor = snapshot_->cursorStep;
        // Transition p joins steps p and p + 1. From cursor 7, a forward step shows transition 7
        // and a backward step shows transition 6.
        const std::int64_t position = direction < 0 ? cursor - 1 : cursor;
        if (direction > 0 && !(allowsPastCompletion_ || !completion_ || cursor < completion_->step)) break;
        const std::optional<NativeSimulationTransition> taken = transition(position);
        if (!taken) break;
        // Only an impossibility that appears during this step ends the move; one already reported
        // does not block further steps.
        const bool wasImpossible = snapshot_->impossibleResult.has_value();
        presentingTransition_ = true;
        NativeSimulationPresentationStep step = values;
        step.fromStep = cursor;
        step.toStep = cursor + direction;
        step.transition = *taken;
        // The local copy keeps the callable alive through the wait, even if the member is replaced
        // or the controller goes.
        const TransitionPresenter presenter = transitionPresenter;
        auto released = hold.across(presenter(step));
        const bool finished = co_await std::move(released);
        if (!hold) co_return false;
        // When the presentation has been cut meanwhile, the flag may already belong to a newer one
        // and is left alone.
        if (presentationGeneration_ == presentation) presentingTransition_ = false;
        if (!current()) {
          finish();
          co_return false;
        }
        if (!finished) {
          pause(false);
          finish();
          co_return false;
        }
        auto visibleAgain = hold.across(waitUntilPresentationVisible(stopToken));
        const bool shown = co_await std::move(visibleAgain);
        if (!hold) co_return false;
        if (!shown || !current()) {
          finish();
          co_return false;
        }
        // The cursor moves only after the step was shown and the presentation is visible, so an
        // interrupted animation leaves it on the last committed step.
        seek(cursor + direction);
        if (snapshot_->phase == Phase::completed || (!wasImpossible && snapshot_->impossibleResult)) break;
        // A graceful pause takes effect here, between two steps, and is used up by it.
        if (gracefulPausePending_) {
          gracefulPausePending_ = false;
          break;
        }
        if (presented >= distance) break;
      }
      moved = snapshot_->cursorStep != start;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A wait can also end in an exception after the controller has gone, so the hold is tested again
  // before finish touches any member.
  if (!hold) co_return false;
  finish();
  if (failure) std::rethrow_exception(failure);
  co_return moved;
}

// Ends every navigation that got past its first checks and still has its controller. Playback that
// the move interrupted starts again through play; otherwise a resume left over from hiding and
// showing the presentation restarts the loop directly.
void NativeSimulationController::finishNavigation(bool wasPlaying, std::int64_t runGeneration, std::int64_t presentation,
                                                  bool cancelled) {
  navigationInFlight_ = false;
  if (wasPlaying && generation_ == runGeneration && presentationGeneration_ == presentation &&
      snapshot_->phase == Phase::playing) {
    // The phase kept up during the move is dropped first, so play starts from a paused state. A
    // cancelled move stays paused and only records a checkpoint.
    updateSnapshot([](Snapshot& snapshot) { snapshot.phase = Phase::paused; });
    if (cancelled) {
      recordExperimentCheckpoint();
      return;
    }
    try {
      play(true, playbackSpeed_.value_or(1));
    } catch (const std::exception& error) {
      updateSnapshot([&](Snapshot& snapshot) { snapshot.error = error.what(); });
      pause(false);
    }
    return;
  }
  // Only the run must be unchanged here: the presentation counter is not compared, so a cut
  // presentation does not prevent the resume.
  if (resumePlaybackAfterNavigation_ && generation_ == runGeneration && snapshot_->phase == Phase::playing &&
      presentationVisible_.value()) {
    resumePlaybackAfterNavigation_ = false;
    startPlaybackLoop();
  }
}

QCoro::Task<bool> NativeSimulationController::stepForward() {
  auto navigating = navigate(1, true);
  co_return co_await std::move(navigating);
}

// Commits at once, without animation or waiting, and leaves playback paused, whereas navigate
// takes it up again. At step 0 the cursor stays.
void NativeSimulationController::stepBackward() {
  pause(false);
  seek(std::max<std::int64_t>(snapshot_->cursorStep - 1, 0));
}

QCoro::Task<bool> NativeSimulationController::replay(double speed) {
  if (!completion_ || !runExists()) co_return false;
  pause(false);
  allowsPastCompletion_ = false;
  // While this is set, navigate does not lift the stop at the completion. A run completed at step
  // 0 has nothing to play: the cursor is set to 0 and the answer is still true.
  replaying_ = completion_->step > 0;
  seek(0);
  if (completion_->step > 0) play(false, speed);
  co_return true;
}

} // namespace zelvora
