/*
 * Implements the controller interface without running a simulation. Reads come straight from
 * public fields that a test sets, while commands append a line to one call log and mostly leave
 * the fields alone. A test therefore brings about state changes itself through publish(), which
 * stores a new snapshot and then notifies the observers. The coroutines finish within the call
 * unless they wait on an awaiter held by the test.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Observation/ObserverList.hpp"
#include "Simulation/NativeSimulationControl.hpp"
#include "NativeSimulationAwaiter.hpp"

namespace zelvora::testing {

// A simulation control that records every call as text and answers from its fields; start waits
// for the test to answer it, and so do history reads while a gate is set.
class FakeSimulationControl : public NativeSimulationControl {
public:
  // Commands and analysis publications share this log, so their relative order can be checked;
  // plain reads leave no line here.
  std::vector<std::string> calls;

  Published<NativeSimulationSnapshot> snapshotField;
  Published<std::int64_t> revisionField{0};
  Published<bool> visibleField{true};
  std::optional<NativeSimulationResult> completionValue;
  std::optional<NativeSimulationEndCondition> conditionValue;
  std::optional<EngineJSON> seedSeries;
  std::optional<EngineJSON> runRequest;
  std::optional<std::string> cohortKey;
  std::optional<std::string> storageFailure;
  bool spanActive = true;
  std::map<std::int64_t, NativeSimulationTransition> transitions;
  std::map<std::int64_t, std::string> states;
  // While false, markStationaryPending throws and both publications are refused; acceptsAnalyses
  // affects the publications alone.
  bool configured = true;
  bool acceptsAnalyses = true;
  bool navigationAnswer = true;
  bool previewFails = false;
  // When set, observations show these states' shares of the snapshot's visits.
  std::vector<std::string> observedStates;
  // The stationary distribution's status and shares the observations carry.
  std::string stationaryStatus = "pending";
  std::optional<std::vector<NativeSimulationObservation::Probability>> stationary;
  EngineJSON comparison;
  std::optional<NativeSimulationExperimentHistory> history;
  std::optional<std::string> startFailure;
  NativeSimulationAwaiter startAnswer;
  // When set, history reads wait for it to be resolved.
  std::optional<NativeSimulationAwaiter> historyGate;
  // The pending visits that previews were asked with, in call order.
  std::vector<NativeSimulationPendingVisit> pendingVisits;
  // Stationary and return time analyses share this list; a publication without an analysis leaves
  // an empty entry.
  std::vector<std::optional<EngineJSON>> published;
  // Stepped by navigate(by:), so that scrubbing sees the cursor move.
  bool navigationMovesCursor = false;

  // Plain fields such as cohortKey or history notify nobody when set. A test sets them first and
  // then publishes, even with an empty change, to make observers look again.
  void publish(const std::function<void(NativeSimulationSnapshot&)>& change) {
    NativeSimulationSnapshot next = snapshotField.value();
    change(next);
    // The snapshot is stored before the signal goes out, so a callback that reads it sees the new
    // one.
    snapshotField = next;
    changed_.send();
  }

  const Published<NativeSimulationSnapshot>& snapshot() const override { return snapshotField; }
  const Published<std::int64_t>& observationRevision() const override { return revisionField; }
  const Published<bool>& presentationVisible() const override { return visibleField; }
  const std::optional<NativeSimulationResult>& completion() const override { return completionValue; }
  const std::optional<NativeSimulationEndCondition>& condition() const override { return conditionValue; }
  std::optional<EngineJSON> activeSeedSeries() const override { return seedSeries; }
  std::optional<EngineJSON> activeRunSpecification() const override { return runRequest; }
  std::optional<std::string> experimentCohortKey() const override { return cohortKey; }
  std::optional<std::string> storageError() const override { return storageFailure; }
  bool activePlaybackSpan(const std::shared_ptr<NativeSimulationPlaybackSpan>&) const override { return spanActive; }
  std::optional<NativeSimulationTransition> transition(std::int64_t position) const override {
    const auto found = transitions.find(position);
    return found != transitions.end() ? std::optional(found->second) : std::nullopt;
  }
  std::optional<std::string> stateID(std::int64_t step) const override {
    const auto found = states.find(step);
    return found != states.end() ? std::optional(found->second) : std::nullopt;
  }
  NativeSimulationObservation previewObservation(std::int64_t step, bool atCursor,
                                                 const std::optional<NativeSimulationPendingVisit>& pendingVisit) override {
    // Thrown before the pending visit is recorded, so a failed preview leaves no trace in
    // pendingVisits.
    if (previewFails) throw std::runtime_error("no observation");
    if (pendingVisit) pendingVisits.push_back(*pendingVisit);
    NativeSimulationObservation observation;
    // At the cursor the step argument is ignored in favour of the snapshot's cursor.
    observation.step = atCursor ? snapshotField->cursorStep : step;
    observation.stationaryStatus = stationaryStatus;
    observation.stationary = stationary;
    // With no observed states the observed shares stay unset, which differs from an empty list.
    if (!observedStates.empty()) {
      double visits = 0;
      // The total covers every visited state, also those not in observedStates. With visits A 3
      // and B 1 and only A observed, A gets 3 / 4 = 0.75, so the shares need not add up to 1.
      for (const auto& [state, count] : snapshotField->visits) visits += double(count);
      observation.observedNodeOrder = observedStates;
      observation.observed.emplace();
      for (const auto& state : observedStates) {
        const auto found = snapshotField->visits.find(state);
        const double count = found != snapshotField->visits.end() ? double(found->second) : 0;
        // Without any visits the share is 0, which avoids dividing 0 by 0.
        observation.observed->push_back({state, visits > 0 ? count / visits : 0});
      }
    }
    return observation;
  }
  EngineJSON returnTimeComparison(std::int64_t, bool) override { return comparison; }
  NativeSimulationFamilyLabel structuralFamilyLabel(const EngineJSON& profile) const override {
    return NativeSimulationFamilyLabel::fromProfile(profile);
  }

  void markStationaryPending() override {
    // Logged before the throw, so an attempt on an unconfigured control is still visible to the
    // test.
    calls.push_back("markStationaryPending");
    if (!configured) throw std::runtime_error("not configured");
  }
  bool publishStationaryAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON&) override {
    calls.push_back(analysis ? "publishStationaryAnalysis" : "publishStationaryAnalysis(none)");
    // Recorded even when the answer is a refusal, so a test sees what was offered and not just
    // what was accepted.
    published.push_back(analysis);
    return configured && acceptsAnalyses;
  }
  bool publishReturnTimeAnalysis(const std::optional<EngineJSON>& analysis, const EngineJSON&) override {
    calls.push_back(analysis ? "publishReturnTimeAnalysis" : "publishReturnTimeAnalysis(none)");
    published.push_back(analysis);
    return configured && acceptsAnalyses;
  }
  void cancelStart() override { calls.push_back("cancelStart"); }
  // The phase stays as it is; a test that needs a playing run publishes that phase itself.
  void play(bool automatic, double speed) override {
    calls.push_back("play(automatic: " + std::string(automatic ? "true" : "false") + ", speed: " + number(speed) + ")");
  }
  void pause(bool graceful) override { calls.push_back(graceful ? "pause(graceful: true)" : "pause(graceful: false)"); }
  // The speed is logged but not kept, and the answer is false whatever the value.
  bool setPlaybackSpeed(double speed) override {
    calls.push_back("setPlaybackSpeed(" + number(speed) + ")");
    return false;
  }
  // Leaves visibleField unchanged, so presentationVisible() does not follow this call.
  void setPresentationVisible(bool visible) override {
    calls.push_back(visible ? "setPresentationVisible(true)" : "setPresentationVisible(false)");
  }

  // The body runs up to the wait as soon as it is called, so the call is logged before the test
  // resolves startAnswer. The series is logged in encoded form, which puts a text in quotes.
  QCoro::Task<bool> start(std::optional<std::string> stateID, std::optional<std::string> seed,
                          std::optional<EngineJSON> series) override {
    calls.push_back("start(stateID: " + stateID.value_or("none") + ", seed: " + seed.value_or("none") +
                    ", seedSeries: " + (series ? series->encode() : "none") + ")");
    // Nothing of the fake is read after the wait: it may be gone by then.
    const NativeSimulationAwaiter answer = startAnswer;
    // Copied before the wait, so a failure has to be set before the start is made; setting it
    // while the start waits has no effect.
    const std::optional<std::string> failure = startFailure;
    const bool ok = co_await answer;
    // A failure wins over the answer: resolving with true or false then merely ends the wait, and
    // the task throws.
    if (failure) throw std::runtime_error(*failure);
    co_return ok;
  }
  // Needs no answer from the test, unlike start, and reports success at once.
  QCoro::Task<bool> runAgain(std::optional<std::string> seed, std::optional<EngineJSON> series) override {
    calls.push_back("runAgain(seed: " + seed.value_or("none") + ", seedSeries: " + (series ? series->encode() : "none") + ")");
    co_return true;
  }
  QCoro::Task<void> stop() override {
    calls.push_back("stop");
    co_return;
  }
  QCoro::Task<void> shutdown() override {
    calls.push_back("shutdown");
    co_return;
  }
  QCoro::Task<bool> navigate(std::int64_t steps, bool animated, std::stop_token) override {
    calls.push_back("navigate(by: " + std::to_string(steps) + ", animated: " + (animated ? "true" : "false") + ")");
    // The move is published before the task completes, so observers already know the new cursor
    // when the caller resumes. The move does not depend on navigationAnswer, so a test that wants
    // a refusal without movement sets both flags.
    if (navigationMovesCursor) publish([&](NativeSimulationSnapshot& s) { s.cursorStep += steps; });
    co_return navigationAnswer;
  }
  QCoro::Task<bool> replay(double speed) override {
    calls.push_back("replay(speed: " + number(speed) + ")");
    co_return true;
  }
  QCoro::Task<void> skipToCompletion(double speed) override {
    calls.push_back("skipToCompletion(speed: " + number(speed) + ")");
    co_return;
  }
  QCoro::Task<NativeSimulationExperimentHistory> experimentHistory(std::string key) override {
    calls.push_back("experimentHistory(" + key + ")");
    // History and gate are both copied before the wait, so the read touches no member afterwards
    // and outlives the control. A history replaced during the wait does not reach this read.
    const std::optional<NativeSimulationExperimentHistory> answer = history;
    if (const std::optional<NativeSimulationAwaiter> gate = historyGate) co_await *gate;
    // A missing history is reported after the gate, as a failed read and not as an empty history.
    if (!answer) throw std::runtime_error("no history");
    // A copy: this QCoro moves from a non-const lvalue given to co_return.
    co_return NativeSimulationExperimentHistory(*answer);
  }
  QCoro::Task<void> awaitPendingExperimentWrites() override {
    calls.push_back("awaitPendingExperimentWrites");
    co_return;
  }
  Subscription observeChanges(std::function<void()> callback) const override {
    return changed_.add([callback] { callback(); });
  }

private:
  // Shortens the six decimals of std::to_string for the log: 2.000000 becomes "2." and then "2",
  // while 0.520000 becomes "0.52".
  static std::string number(double value) {
    std::string text = std::to_string(value);
    // The decimal point stops the trimming, so 10.000000 keeps the zero of its whole part and ends
    // as "10".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  // Mutable because observeChanges is const but has to add a subscriber.
  mutable ObjectWillChangePublisher changed_;
};

} // namespace zelvora::testing
