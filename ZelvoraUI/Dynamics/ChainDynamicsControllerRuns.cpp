// Calculation runs: at most one per card, each a task of its own with its own stop source. An
// outcome counts only while the card's request id is still the run's, so a cancelled or replaced
// run leaves no trace.
#include "ChainDynamicsController.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"

namespace zelvora {

namespace {

// A cancellation gets one fixed wording whatever text the exception carries; other failures show
// their own description.
std::string runMessage(const std::exception_ptr& failure) {
  return isCancellation(failure) ? "Calculation cancelled." : errorDescription(failure);
}

} // namespace

// Returns without a message when there is no graph, when the card is unknown, already running or
// already holds a value, or when its inputs do not validate. A card with a value therefore has to
// lose it before it can be calculated again.
void ChainDynamicsController::startCalculation(const std::string& cardKey, bool notify) {
  if (!graph_.value()) return;
  const CardState* current = stateOf(cardKey);
  if (current == nullptr || current->isRunning || current->value) return;
  try {
    if (!domain_->validation(cardKey, *graph_.value(), current->inputs).canCalculate) return;
  } catch (...) {
    // A validation that throws counts as "cannot calculate": the card keeps its state and no run
    // is made.
    return;
  }
  // The run owns copies of the graph and inputs, so edits made while it works do not change what
  // is being calculated.
  Run run{ChainDynamicsDomain::newRequestID(), cardKey, *graph_.value(), current->inputs, notify};
  CardState state = *current;
  state.message.clear();
  state.progress.clear();
  state.isRunning = true;
  state.requestID = run.requestID;
  state.startedAt = clock_->mediaTime();
  state.restoreCalculationPending = false;
  // The running state and its request id are stored before the task starts, because progress and
  // outcome are both dropped unless the stored id equals the run's.
  storeState(cardKey, std::move(state));
  const std::weak_ptr<ChainDynamicsController> weak = weak_from_this();
  // The task captures only a weak pointer, so a pending run does not keep the controller alive.
  tasks_.insert_or_assign(cardKey, SharedTask<void>::start([weak, run = std::move(run)](std::stop_token token) {
                            return performRun(weak, run, std::move(token));
                          }));
}

QCoro::Task<void> ChainDynamicsController::performRun(std::weak_ptr<ChainDynamicsController> weak, Run run,
                                                      std::stop_token stopToken) {
  HeldBetweenWaits<ChainDynamicsController> hold(weak);
  if (!hold) co_return;
  // Progress can arrive after the controller is gone or the card has moved on to another run, so
  // each call locks the weak pointer and compares request ids before it stores anything.
  ChainDynamicsDomain::ProgressHandler onProgress = [weak, requestID = run.requestID,
                                                     cardKey = run.cardKey](const EngineJSON& document) {
    const auto controller = weak.lock();
    if (!controller) return;
    const CardState* current = controller->stateOf(cardKey);
    if (current == nullptr || current->requestID != requestID) return;
    CardState state = *current;
    try {
      state.progress = ChainDynamicsDomain::progressText(cardKey, document);
    } catch (...) {
      // An unreadable progress document only blanks the progress text; the run itself goes on.
      state.progress.clear();
    }
    controller->storeState(cardKey, std::move(state));
  };
  QCoro::Task<EngineJSON> calculation =
      hold->domain_->calculate(run.requestID, run.cardKey, run.graph, run.inputs, std::move(onProgress), stopToken);
  // The controller is not held while the engine works, so it can be destroyed during the wait.
  // That is why `hold` is tested again before either outcome is applied.
  QCoro::Task<EngineJSON> released = hold.across(std::move(calculation));
  std::optional<EngineJSON> value;
  std::exception_ptr failure;
  try {
    value = co_await std::move(released);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!hold) co_return;
  if (failure) hold->applyRunFailure(run, failure);
  else hold->applyRunValue(run, std::move(*value));
}

// Builds the result from the run's own graph and inputs, except display and state order, which
// come from the card as it is now. Switching to fractions during a run thus shapes that run's
// result.
void ChainDynamicsController::applyRunValue(const Run& run, EngineJSON value) {
  const CardState* current = stateOf(run.cardKey);
  if (current == nullptr || current->requestID != run.requestID) return;
  CardState state = *current;
  ChainDynamicsInputs inputs = run.inputs;
  inputs.display = state.inputs.display;
  inputs.stateOrder = state.inputs.stateOrder;
  ChainDynamicsResult result;
  try {
    result = domain_->makeResult(run.cardKey, value, run.graph, inputs);
  } catch (...) {
    // The engine answered but no result could be made: the run ends like a failed one, with
    // nothing reported and `value` left as it was.
    state.isRunning = false;
    state.requestID.reset();
    state.message = runMessage(std::current_exception());
    storeState(run.cardKey, std::move(state));
    tasks_.erase(run.cardKey);
    return;
  }
  // A result without rows stores no value, which leaves the card free to be calculated again. This
  // and the next two lines read `result` before it is moved into the state.
  state.value = result.rows.empty() ? std::nullopt : std::optional<EngineJSON>(std::move(value));
  state.message = result.message;
  // Keeps the stored choice in step with a result that cannot be shown as a fraction.
  if (!result.fractionAllowed) state.inputs.display = "decimal";
  state.result = std::move(result);
  state.isRunning = false;
  state.requestID.reset();
  state.progress.clear();
  storeState(run.cardKey, std::move(state));
  // Reported after the state is stored, so the metadata already contains the new value.
  if (run.notify) reportMetadataChange();
  tasks_.erase(run.cardKey);
}

// Leaves `progress` and `value` untouched, and does not report metadata even for a run started
// with `notify`.
void ChainDynamicsController::applyRunFailure(const Run& run, const std::exception_ptr& failure) {
  const CardState* current = stateOf(run.cardKey);
  if (current == nullptr || current->requestID != run.requestID) return;
  CardState state = *current;
  state.isRunning = false;
  state.requestID.reset();
  state.message = runMessage(failure);
  storeState(run.cardKey, std::move(state));
  tasks_.erase(run.cardKey);
}

// Stops the calculation in the domain and the task that waits for it, then clears the request id,
// so an outcome that still arrives fails the id check. It also works for a card without a run,
// whose message is then kept.
void ChainDynamicsController::cancelCalculation(const std::string& cardKey, bool showMessage) {
  const CardState* current = stateOf(cardKey);
  if (current != nullptr && current->requestID) domain_->cancelCalculation(*current->requestID);
  if (const auto task = tasks_.find(cardKey); task != tasks_.end()) {
    // The copy keeps the task usable once its map entry is erased; the entry goes first, so
    // nothing set off by the cancel finds it.
    const SharedTask<void> cancelled = task->second;
    tasks_.erase(task);
    cancelled.cancel();
  }
  // Looked up again because the calls above may have replaced the stored state.
  current = stateOf(cardKey);
  if (current == nullptr) return;
  CardState state = *current;
  if (state.isRunning) state.message = showMessage ? "Calculation cancelled." : "";
  state.isRunning = false;
  state.requestID.reset();
  state.progress.clear();
  storeState(cardKey, std::move(state));
}

// A running card is stopped only if it is a whole-chain card; for others the toggle does nothing
// until the run ends. An open state selection blocks starting.
void ChainDynamicsController::toggleSelectedCalculation() {
  const CardState state = selectedCardState();
  if (state.isRunning) {
    if (selectedCardIsWholeChain()) cancelCalculation(*selectedCardKey_.value(), true);
    return;
  }
  if (state.value || activeSelection_.value() || !selectedCardKey_.value() || !selectedCardReadiness().canCalculate)
    return;
  startCalculation(*selectedCardKey_.value(), true);
}

void ChainDynamicsController::resetCalculations() {
  std::vector<std::string> running;
  // The keys are collected first because cancelCalculation erases from `tasks_`, which would
  // invalidate the loop's iterator.
  for (const auto& [cardKey, task] : tasks_) running.push_back(cardKey);
  for (const std::string& cardKey : running) cancelCalculation(cardKey, false);
  calculatorHistory_.clearActiveField();
  endPicking();
  recordHistory();
}

void ChainDynamicsController::shutdown() {
  resetCalculations();
  // The requests move to a local map and the member is emptied before any is cancelled, so a
  // request that reacts to its cancellation finds no entry of its own.
  const auto exact = std::move(exactTasks_);
  exactTasks_.clear();
  for (const auto& [id, task] : exact) task.cancel();
  domain_->resetCalculations();
  onMetadataChange = nullptr;
}

} // namespace zelvora
