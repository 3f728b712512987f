// Exact values opened through the application's native services, and the typed state-label
// entry of the calculator graph.
#include "ChainDynamicsController.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Dynamics/ChainDynamicsError.hpp"

namespace zelvora {

namespace {

// Opens a row's exact value through request objects sent to dispatchExport_, and turns a submitted
// state label into a pick on the graph. Opening runs as a task stored in exactTasks_ under a fresh
// ID; the task erases its own entry when it ends and leaves a failure that is not a cancellation
// in error_. The label functions call configureStateLabelEntry before they use the entry, so a
// submission is judged against the picking in progress, and it then goes to finishSelection or
// through enterStateLabel to selectState.
EngineJSON serviceRequest(std::string_view service, EngineJSON payload) {
  return EngineJSON(EngineJSON::Object{{"service", EngineJSON(service)}, {"payload", std::move(payload)}});
}

void checkCancellation(const std::stop_token& token) {
  if (token.stop_requested()) throw CancellationError();
}

} // namespace

// The lambda captures a weak pointer and a copy of the row, so the caller's reference may end as
// soon as this returns.
void ChainDynamicsController::openExactValue(const ChainDynamicsResult::Row& row) {
  const std::string taskID = ChainDynamicsDomain::newRequestID();
  const std::weak_ptr<ChainDynamicsController> weak = weak_from_this();
  exactTasks_.insert_or_assign(taskID, SharedTask<void>::start([weak, row, taskID](std::stop_token token) {
                                 return performExactValue(weak, row, taskID, std::move(token));
                               }));
}

QCoro::Task<void> ChainDynamicsController::performExactValue(std::weak_ptr<ChainDynamicsController> weak,
                                                             ChainDynamicsResult::Row row, std::string taskID,
                                                             std::stop_token stopToken) {
  // The controller is reached through this hold, which is tested again after each co_await before
  // a member is touched; a new wait needs the same test.
  HeldBetweenWaits<ChainDynamicsController> hold(weak);
  if (!hold) co_return;
  std::exception_ptr failure;
  try {
    checkCancellation(stopToken);
    std::optional<EngineJSON> details;
    if (row.exactValueURL) {
      QCoro::Task<EngineJSON> loading = hold->dispatchExport_(serviceRequest(
          "exactValues.load", EngineJSON(EngineJSON::Object{{"valueId", EngineJSON("cover-time-hypercube-5")}})));
      QCoro::Task<EngineJSON> releasedLoad = hold.across(std::move(loading));
      const EngineJSON answer = co_await std::move(releasedLoad);
      if (!hold) co_return;
      const EngineJSON* fraction = answer.member("fraction");
      if (fraction == nullptr || fraction->stringPayload() == nullptr)
        throw ChainDynamicsError("The exact fraction is unavailable.");
      // A stop may have been requested during the load, so it is checked before the fraction is
      // used.
      checkCancellation(stopToken);
      details = ChainDynamicsDomain::exactValueURL(*row.exactValueURL, *fraction->stringPayload());
      checkCancellation(stopToken);
    } else if (row.exactDetails) {
      checkCancellation(stopToken);
      details = row.exactDetails;
    }
    // A row with neither a URL nor details sends no open request and goes straight to the cleanup.
    if (details) {
      QCoro::Task<EngineJSON> opening = hold->dispatchExport_(
          serviceRequest("exactValues.open", EngineJSON(EngineJSON::Object{{"details", std::move(*details)}})));
      QCoro::Task<EngineJSON> releasedOpen = hold.across(std::move(opening));
      co_await std::move(releasedOpen);
      if (!hold) co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!hold) co_return;
  // An error that arrives after a stop request is dropped even when it is not itself a
  // cancellation.
  if (failure && !isCancellation(failure) && !stopToken.stop_requested()) hold->error_ = errorDescription(failure);
  hold->exactTasks_.erase(taskID);
}

void ChainDynamicsController::dismissStateLabelEntry() {
  configureStateLabelEntry();
  stateLabelEntry_.requestFocus();
}

void ChainDynamicsController::commitStateLabelEntry() {
  configureStateLabelEntry();
  const ChainStateLabelEntry::Submission submission = stateLabelEntry_.submission();
  switch (submission.kind) {
  case ChainStateLabelEntry::Submission::Kind::none: return;
  case ChainStateLabelEntry::Submission::Kind::finishSet: finishSelection(); return;
  case ChainStateLabelEntry::Submission::Kind::select: enterStateLabel(submission.nodeID); return;
  }
}

void ChainDynamicsController::enterStateLabel(const std::string& stateID) {
  configureStateLabelEntry();
  // A refused name returns before the reset, so neither the pick nor the entry's reset happens.
  if (!stateLabelEntry_.validateName(stateID)) return;
  selectState(stateID);
  stateLabelEntry_.reset();
}

} // namespace zelvora
