// The screen's actions: the ready actions (start, run again, replay, continue, stop) under one
// busy flag and generation, seeds, speed, transport, scrubbing and shutdown.
#include <algorithm>
#include <cmath>
#include <exception>

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Simulation/NativeSimulationSeed.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "NativeSimulationViewModel.hpp"

namespace zelvora {

namespace {

using Glyph = ZelvoraSimulationTransportGlyph;

// Wraps a plain answer in a task, so readyOperation() can return a task on every path.
QCoro::Task<bool> answering(bool answer) { co_return answer; }

// Waits for an operation that starts no run.
template <typename R> QCoro::Task<bool> startingNoRun(QCoro::Task<R> operation) {
  // The false answer keeps runReadyAction() from calling play() afterwards; an exception from the
  // operation passes through to its catch.
  co_await std::move(operation);
  co_return false;
}

} // namespace

// Blank text gives a random seed without a series. Text that does not parse sets the seed error
// and answers nothing, which makes perform() stop before it turns busy.
std::optional<NativeSimulationViewModel::Seed> NativeSimulationViewModel::startSeed() {
  const std::string typed = trimmingWhitespace(seedText_.value());
  if (typed.empty()) return Seed{std::to_string(NativeSimulationSeed::random()), std::nullopt};
  const std::optional<std::uint64_t> seed = NativeSimulationSeed::parse(typed);
  if (!seed) {
    seedError_ = std::string(seedRefusal);
    return std::nullopt;
  }
  // The typed text goes along as the series, so that runAgainSeed() can later derive the next seed
  // from it.
  return Seed{std::to_string(*seed), EngineJSON(typed)};
}

// Takes the seed after the active one in its series and shows it in the seed field. Without a
// series, or when no next seed can be made or parsed, it falls back to a random seed and leaves
// the field as it is.
NativeSimulationViewModel::Seed NativeSimulationViewModel::runAgainSeed(NativeSimulationControl& simulation) {
  std::optional<std::string> series;
  if (const std::optional<EngineJSON> active = simulation.activeSeedSeries()) {
    // The series may be a plain string or a value whose canonical member holds the string;
    // anything else counts as no series.
    if (const std::string* text = active->stringPayload()) series = *text;
    else if (const EngineJSON* value = canonicalValueMember(&*active); value != nullptr && value->stringPayload() != nullptr)
      series = *value->stringPayload();
  }
  if (series)
    if (const std::optional<std::string> next = NativeSimulationSeed::nextInSeries(*series))
      if (const std::optional<std::uint64_t> seed = NativeSimulationSeed::parse(*next)) {
        seedText_ = *next;
        return Seed{std::to_string(*seed), EngineJSON(*next)};
      }
  return Seed{std::to_string(NativeSimulationSeed::random()), std::nullopt};
}

void NativeSimulationViewModel::perform(Action action, const std::shared_ptr<NativeSimulationControl>& simulation,
                                        Start start) {
  // Cancel is handled ahead of the busy test, because it has to work while another action is
  // running.
  if (action == Action::cancel) {
    cancelReadyAction(simulation);
    return;
  }
  if (isBusy_.value() || !simulation) return;
  actionError_ = std::nullopt;
  std::optional<Seed> seed;
  // Only a start reads the seed field here, so a refused seed ends the action before the
  // generation, task and busy flag are touched. The seed for running again is chosen in
  // runReadyAction().
  if (action == Action::start) {
    seed = startSeed();
    if (!seed) return;
  }
  const std::uint64_t generation = ++readyActionGeneration_;
  // The task and busy flag are set before the coroutine is called, since it starts running at once
  // and may finish before the call returns. Set afterwards, they would stay on with nothing left
  // to clear them.
  readyActionTask_.emplace();
  isBusy_ = true;
  runReadyAction(weak_from_this(), simulation, action, generation, std::move(start), std::move(seed),
                 readyActionTask_->stop.get_token());
}

QCoro::Task<bool> NativeSimulationViewModel::readyOperation(NativeSimulationControl& simulation, Action action,
                                                            const Start& start, const std::optional<Seed>& seed,
                                                            double speed) {
  // The seed is dereferenced without a test for start and runAgain: perform() returns early when a
  // start has none, and runReadyAction() fills it in before running again.
  switch (action) {
  case Action::start: {
    // Made apart from any wait: GCC 12 mishandles conditional temporaries in a co_await argument.
    std::optional<std::string> state;
    // An empty state stands for the starting distribution, so a state id given alongside
    // usesDistribution is ignored.
    if (!start.usesDistribution) state = start.stateID;
    return simulation.start(std::move(state), seed->decimal, seed->series);
  }
  case Action::runAgain: return simulation.runAgain(seed->decimal, seed->series);
  case Action::replay: return startingNoRun(simulation.replay(speed));
  case Action::continue_: return startingNoRun(simulation.skipToCompletion(speed));
  case Action::stop: return startingNoRun(simulation.stop());
  case Action::cancel: break;
  }
  return answering(false);
}

QCoro::Task<void> NativeSimulationViewModel::runReadyAction(std::weak_ptr<NativeSimulationViewModel> weak,
                                                            std::weak_ptr<NativeSimulationControl> weakSimulation,
                                                            Action action, std::uint64_t generation, Start start,
                                                            std::optional<Seed> seed, std::stop_token stopToken) {
  HeldBetweenWaits<NativeSimulationViewModel> hold(weak);
  HeldBetweenWaits<NativeSimulationControl> simulation(std::move(weakSimulation));
  if (!hold || !simulation) co_return;
  // Read before the wait for the operation itself; play() below reads the speed again, so a change
  // made during the wait counts.
  const double speed = hold->speed_.value();
  bool ok = false;
  std::exception_ptr failure;
  try {
    // Done inside the try, so a failure while choosing the seed is reported like one of the
    // operation.
    if (action == Action::runAgain) seed = hold->runAgainSeed(*simulation.get());
    QCoro::Task<bool> operation = readyOperation(*simulation.get(), action, start, seed, speed);
    // Neither the view model nor the controller is kept alive by the wait.
    QCoro::Task<bool> releasingControl = simulation.across(std::move(operation));
    auto released = hold.across(std::move(releasingControl));
    ok = co_await std::move(released);
  } catch (...) {
    failure = std::current_exception();
  }
  // A cancelled or overtaken action applies nothing of its outcome.
  if (!hold || stopToken.stop_requested() || hold->readyActionGeneration_ != generation) co_return;
  // The busy flag is lifted before the controller is tested, so the actions become available again
  // even when it has gone. An overtaken action has already returned and cannot clear the flag of a
  // newer one.
  hold->readyActionTask_.reset();
  hold->isBusy_ = false;
  // Nor does one whose controller went meanwhile.
  if (!simulation) co_return;
  try {
    // Rethrown here so that a failed operation and a failing play() end in the same handler.
    if (failure) std::rethrow_exception(failure);
    // A run just started or started again plays by itself.
    if (ok) simulation->play(true, hold->speed_.value());
  } catch (...) {
    hold->showActionFailure(std::current_exception(), simulation.get());
  }
}

void NativeSimulationViewModel::showActionFailure(const std::exception_ptr& failure, const NativeSimulationControl* simulation) {
  if (isCancellation(failure)) return;
  const std::string text = errorDescription(failure);
  // A failed creation is already shown as the snapshot's error.
  if (simulation != nullptr && simulation->snapshot()->error == text) return;
  actionError_ = text;
}

// The generation is raised before the controller is told, so an action that resumes during
// cancelStart() already finds itself overtaken. Such an action leaves the busy flag alone, which
// is why it is cleared here.
void NativeSimulationViewModel::cancelReadyAction(const std::shared_ptr<NativeSimulationControl>& simulation) {
  ++readyActionGeneration_;
  if (simulation) simulation->cancelStart();
  if (readyActionTask_) {
    readyActionTask_->stop.request_stop();
    readyActionTask_.reset();
    isBusy_ = false;
  }
}

void NativeSimulationViewModel::setSeedText(std::string text) {
  seedText_ = std::move(text);
  // The error belonged to the previous text, so any edit removes it.
  seedError_ = std::nullopt;
}

void NativeSimulationViewModel::setSpeed(double speed, const std::shared_ptr<NativeSimulationControl>& simulation) {
  // NaN, infinities, zero and negative speeds are ignored and the previous speed stays.
  if (!std::isfinite(speed) || speed <= 0) return;
  // Stored even without a controller, because later actions read their speed from here.
  speed_ = speed;
  if (!simulation) return;
  try {
    simulation->setPlaybackSpeed(speed);
  } catch (...) {
    showActionFailure(std::current_exception(), simulation.get());
  }
}

void NativeSimulationViewModel::setStageVisible(bool visible, const std::shared_ptr<NativeSimulationControl>& simulation) {
  if (simulation) simulation->setPresentationVisible(visible);
}

void NativeSimulationViewModel::performTransport(Glyph glyph, const std::shared_ptr<NativeSimulationControl>& simulation) {
  if (!simulation) return;
  const NativeSimulationSnapshot& snapshot = simulation->snapshot().value();
  const std::int64_t cursor = presentedCursor_.value();
  if (!NativeSimulationDisplay::transportState(snapshot, cursor, simulation->completion(), isBusy_.value()).isEnabled(glyph))
    return;
  // Cursor, head and speed are passed as values taken at the press, so the coroutine needs no view
  // model to work out its steps.
  runTransport(weak_from_this(), simulation, glyph, cursor, snapshot.timelineHead, speed_.value());
}

QCoro::Task<void> NativeSimulationViewModel::runTransport(std::weak_ptr<NativeSimulationViewModel> weak,
                                                          std::weak_ptr<NativeSimulationControl> weakSimulation,
                                                          Glyph glyph, std::int64_t cursor, std::int64_t head, double speed) {
  // The navigation holds neither the view model nor the controller while it waits.
  HeldBetweenWaits<NativeSimulationControl> simulation(std::move(weakSimulation));
  if (!simulation) co_return;
  std::exception_ptr failure;
  try {
    // Stays empty for play and pause, which act on the controller directly and need no navigation.
    std::optional<std::int64_t> steps;
    switch (glyph) {
    // Steps are relative: from cursor 7, skipping back asks for -7.
    case Glyph::skipBack: steps = -cursor; break;
    case Glyph::previous: steps = -1; break;
    case Glyph::play: simulation->play(false, speed); break;
    case Glyph::pause: simulation->pause(true); break;
    case Glyph::next: steps = 1; break;
    case Glyph::skipForward: {
      const std::optional<NativeSimulationResult>& completion = simulation->completion();
      // Goes to the completion while it lies ahead, else to the head. With a completion at 9 and a
      // head at 12, cursor 4 gives 5 steps and cursor 9 gives 3.
      steps = (completion && completion->step > cursor ? completion->step : head) - cursor;
      break;
    }
    }
    if (steps) {
      // Only single steps are animated; the skips jump.
      const bool animated = glyph == Glyph::previous || glyph == Glyph::next;
      QCoro::Task<bool> navigation = simulation->navigate(*steps, animated);
      auto released = simulation.across(std::move(navigation));
      co_await std::move(released);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !simulation) co_return;
  if (const auto self = weak.lock()) self->showActionFailure(failure, simulation.get());
}

void NativeSimulationViewModel::scrub(double position, const std::shared_ptr<NativeSimulationControl>& simulation) {
  if (!simulation || !std::isfinite(position)) return;
  const NativeSimulationSnapshot& snapshot = simulation->snapshot().value();
  if (!NativeSimulationDisplay::runExists(snapshot)) return;
  // Halves round away from zero.
  const std::int64_t target = std::llround(std::clamp(position, 0.0, static_cast<double>(snapshot.timelineHead)));
  if (target == presentedCursor_.value()) return;
  // While a scrub is running only the target is replaced, and the running loop picks it up, so two
  // navigations never overlap here.
  scrubTarget_ = target;
  if (scrubbing_) return;
  scrubbing_ = true;
  runScrub(weak_from_this(), simulation);
}

QCoro::Task<void> NativeSimulationViewModel::runScrub(std::weak_ptr<NativeSimulationViewModel> weak,
                                                      std::weak_ptr<NativeSimulationControl> weakSimulation) {
  HeldBetweenWaits<NativeSimulationViewModel> hold(weak);
  HeldBetweenWaits<NativeSimulationControl> simulation(std::move(weakSimulation));
  // Each pass reads the target and the controller's cursor afresh, so a drag from 3 to 8 that
  // reaches 5 during the first wait continues with the difference from wherever the cursor then
  // stands.
  while (hold && hold->scrubTarget_ && simulation) {
    const std::int64_t target = *hold->scrubTarget_;
    const std::int64_t cursor = simulation->snapshot()->cursorStep;
    if (target == cursor) break;
    QCoro::Task<bool> navigation = simulation->navigate(target - cursor, false);
    bool moved = false;
    try {
      QCoro::Task<bool> releasingControl = simulation.across(std::move(navigation));
      auto released = hold.across(std::move(releasingControl));
      moved = co_await std::move(released);
    } catch (...) {
      if (hold && simulation) hold->showActionFailure(std::current_exception(), simulation.get());
      break;
    }
    if (!hold) co_return;
    // A navigation that did not move ends the loop unless a newer target arrived meanwhile;
    // repeating it for the same target could go on without end.
    if (!moved && hold->scrubTarget_ == target) break;
  }
  if (!hold) co_return;
  // Reached after success, refusal, failure or loss of the controller alike, so the next scrub can
  // start a new loop.
  hold->scrubbing_ = false;
  hold->scrubTarget_ = std::nullopt;
}

QCoro::Task<void> NativeSimulationViewModel::shutdown(std::shared_ptr<NativeSimulationControl> simulation) {
  isOpen_ = false;
  cut();
  // Let go of the controller: neither a refresh still pending nor one its shutdown publishes may
  // fill the report again. The next prepare attaches afresh and reads everything anew.
  subscription_.cancel();
  simulation_.reset();
  // Without a key the next refresh reads the observation again, even if the cursor and states are
  // the same as before.
  refreshKey_.reset();
  if (analysisTask_) analysisTask_->stop.request_stop();
  if (theoryTask_) theoryTask_->stop.request_stop();
  analysisTask_.reset();
  theoryTask_.reset();
  // Raising the generations outdates work that is still waiting. The history read has no stop
  // source, so its generation is the only thing that marks it as overtaken.
  ++analysisGeneration_;
  ++theoryGeneration_;
  ++historyGeneration_;
  analysisKernel_.reset();
  theoryKey_.reset();
  historyKey_.reset();
  familyLabel_ = NativeSimulationFamilyLabel{};
  report_ = NativeSimulationReport{};
  if (domain_) domain_->resetCalculations();
  // The fields are emptied before this wait, so the screen does not depend on how long the
  // controller takes. The parameter keeps the controller alive until its shutdown ends; a null one
  // ends here at once.
  if (simulation) {
    auto shuttingDown = simulation->shutdown();
    co_await std::move(shuttingDown);
  }
}

} // namespace zelvora
