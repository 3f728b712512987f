/*
 * Keeps the active experiment session and its cohort in memory and mirrors them into the store
 * through named requests. Checkpoints change the memory at once and wait in a single slot, which
 * one background drain writes out. Operations that replace, complete, continue or discard the
 * session first wait for that drain, so that an older checkpoint does not land after their own
 * write. State can change during a wait, which is why the methods copy what they need beforehand
 * and read the members again afterwards.
 */
#include "Simulation/NativeSimulationExperimentController.hpp"

#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

#include <QUuid>
#include "Concurrency/FutureFinished.hpp"

#include "Concurrency/CancellationError.hpp"
#include "Concurrency/HeldBetweenWaits.hpp"
#include "Library/LibraryTimestamp.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "Simulation/SimulationExperimentStore.hpp"

namespace zelvora {

namespace {

using Object = EngineJSON::Object;

EngineJSON taggedText(std::string text) { return canonicalString(std::move(text)); }

// The number travels as text inside its tag: 12 becomes {"$type": "number", "value": "12"}.
EngineJSON taggedNumber(std::int64_t value) {
  return EngineJSON(Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(std::to_string(value))}});
}

// Adds the member or overwrites it. The value must already be an object, since the payload pointer
// is dereferenced unchecked; callers establish that through cohortKeyOf or the session's status.
void set(EngineJSON& object, std::string name, EngineJSON value) { (*object.objectPayload())[std::move(name)] = std::move(value); }

// The returned pointer refers into the session passed in, so a caller that waits or replaces the
// session must copy the text first. Null stands for no session, or one without a text key.
const std::string* cohortKeyOf(const std::optional<EngineJSON>& session) {
  if (!session || session->objectPayload() == nullptr) return nullptr;
  const EngineJSON* key = session->member("cohortKey");
  return key != nullptr ? key->stringPayload() : nullptr;
}

// The text inside the session's tagged status, or "".
std::string statusOf(const EngineJSON& session) {
  const EngineJSON* value = canonicalValueMember(session.member("status"));
  return value != nullptr && value->stringPayload() != nullptr ? *value->stringPayload() : std::string();
}

// The canonical decimal text of an unsigned 64-bit seed: digits with an optional leading "+",
// or "-" before digits that are all zero.
std::optional<std::string> seedDecimalText(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Runs after the sign is removed, so a lone "+" is empty and rejected, and so is a second sign
  // as in "+-5".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values beyond 64 bits fail in from_chars. "+007" becomes "7" and "-0" becomes "0", while "-5"
  // is refused because its value is not zero.
  if (error != std::errc() || end != text.data() + text.size() || (negative && value != 0)) return std::nullopt;
  return std::to_string(value);
}

} // namespace

NativeSimulationExperimentController::NativeSimulationExperimentController(SimulationExperimentStore& store)
    : store_(store) {}

QFuture<EngineJSON> NativeSimulationExperimentController::perform(std::string operation, EngineJSON arguments) {
  return store_.perform(std::move(operation), std::move(arguments));
}

// Keeps the description for display; a later successful prepareExperiment with a cohort clears it.
void NativeSimulationExperimentController::setStorageError(const std::exception_ptr& error) {
  storageError_ = errorDescription(error);
}

QCoro::Task<void> NativeSimulationExperimentController::awaitDrain() {
  // The local copy keeps the task alive during the wait, because the drain clears checkpointDrain_
  // itself when it ends. Without a running drain there is nothing to wait for.
  if (const SharedTask<void> drain = checkpointDrain_) {
    auto ended = drain.value();
    co_await std::move(ended);
  }
}

void NativeSimulationExperimentController::scheduleCheckpointDrain() {
  // A running drain looks at the slot again after its write, so a second one is not needed and
  // writes stay in order. During a replacement the checkpoint merely stays queued; whoever lowers
  // replacingSession_ must call this again or drop the checkpoint.
  if (replacingSession_ || !pendingCheckpoint_ || checkpointDrain_) return;
  checkpointDrain_ = SharedTask<void>::start(
      [weak = weak_from_this()](std::stop_token) -> QCoro::Task<void> {
        // Each write is awaited without holding the controller; once it is gone, the drain ends
        // and the checkpoint still queued goes with it.
        HeldBetweenWaits<NativeSimulationExperimentController> hold(weak);
        for (;;) {
          if (!hold) co_return;
          // An empty slot ends the drain. The task is cleared with no wait in between, so the next
          // recordCheckpoint can start a new drain.
          if (!hold->pendingCheckpoint_) {
            hold->checkpointDrain_ = {};
            co_return;
          }
          // The slot is emptied before the wait, so a checkpoint recorded during the write is kept
          // for the next round. If steps 5, 6 and 7 are recorded during one write, just the
          // session at step 7 is written next, since each replaced the one before.
          EngineJSON session = *std::exchange(hold->pendingCheckpoint_, std::nullopt);
          std::exception_ptr failure;
          try {
            QFuture<EngineJSON> putSessionRequest = hold->perform("putSession", EngineJSON(Object{{"session", std::move(session)}}));
            auto released = hold.across(std::move(putSessionRequest));
            co_await std::move(released);
          } catch (...) {
            failure = std::current_exception();
          }
          // The controller may have gone during the write, so the hold is tested again before its
          // members are touched.
          if (!hold) co_return;
          // A failed write ends the drain and passes the error on to whoever waits for it. The
          // session just taken out is not queued again, but a newer one in the slot stays there
          // for the next scheduleCheckpointDrain.
          if (failure) {
            hold->setStorageError(failure);
            hold->checkpointDrain_ = {};
            std::rethrow_exception(failure);
          }
        }
      });
}

QCoro::Task<std::optional<EngineJSON>> NativeSimulationExperimentController::lastSession(std::string graphSignature) {
  const QFuture<EngineJSON> getLastSessionForGraphRequest = perform("getLastSessionForGraph", EngineJSON(Object{{"graphSignature", EngineJSON(std::move(graphSignature))}}));
  auto finished = FutureFinished(getLastSessionForGraphRequest);
  EngineJSON found = co_await finished;
  // A null answer means that no session is stored for the graph, which is not an error.
  if (found.isNull()) co_return std::nullopt;
  co_return found;
}

void NativeSimulationExperimentController::adoptSession(const EngineJSON& cohort, const EngineJSON& session) {
  const EngineJSON::Object* members = cohort.objectPayload();
  const EngineJSON* key = cohort.member("key");
  const EngineJSON* sessionKey = session.member("cohortKey");
  const EngineJSON* sessionGraph = session.member("graphSignature");
  const EngineJSON* cohortGraph = cohort.member("graphSignature");
  // The session must carry the cohort's key. Its graph signature may be absent, but if present it
  // must equal the cohort's. The check precedes both assignments, so a mismatch leaves the current
  // session and cohort untouched.
  const bool belongs = members != nullptr && !members->empty() && key != nullptr && key->stringPayload() != nullptr &&
                       session.objectPayload() != nullptr && sessionKey != nullptr &&
                       sessionKey->stringPayload() != nullptr && *sessionKey->stringPayload() == *key->stringPayload() &&
                       (sessionGraph == nullptr || (cohortGraph != nullptr && *cohortGraph == *sessionGraph));
  if (!belongs) throw NativeSimulationError::invalid("The restored run must belong to its experiment cohort.");
  cohort_ = cohort;
  activeSession_ = session;
}

// Stores the cohort, then the new session, and after that switches the memory and calls apply. If
// apply throws, memory and stored session are put back as they were, so callers see either the new
// experiment or the previous one, unless the rollback itself fails.
QCoro::Task<void> NativeSimulationExperimentController::prepareExperiment(std::optional<EngineJSON> cohort,
                                                                          std::string seed,
                                                                          std::optional<EngineJSON> seedSeries,
                                                                          std::optional<std::string> initialStateId,
                                                                          Apply apply) {
  auto draining = awaitDrain();
  co_await std::move(draining);
  const std::optional<std::string> seedText = seedDecimalText(seed);
  if (!seedText) throw NativeSimulationError::invalid("Experiment seeds must be unsigned 64-bit integers.");
  // A run without cohort is kept in memory alone. Its cohortKey holds no text, so cohortKeyOf
  // gives null and recordCheckpoint and completeExperiment leave it alone. apply runs first, so
  // that a throw keeps the previous session.
  if (!cohort) {
    if (apply) apply();
    cohort_ = std::nullopt;
    activeSession_ = EngineJSON(Object{{"seed", taggedText(*seedText)}, {"cohortKey", EngineJSON()}, {"status", taggedText("active")}});
    co_return;
  }
  const QFuture<EngineJSON> putCohortRequest = perform("putCohort", EngineJSON(Object{{"cohort", *cohort}}));
  auto finished = FutureFinished(putCohortRequest);
  const EngineJSON stored = co_await finished;
  const EngineJSON* key = stored.member("key");
  const EngineJSON* graph = stored.member("graphSignature");
  // The identity is taken from the record the store returned, not from the argument, and the
  // session below is tied to that one.
  if (key == nullptr || key->stringPayload() == nullptr || graph == nullptr || graph->stringPayload() == nullptr)
    throw NativeSimulationError::invalid("A prepared experiment cohort requires its original identity.");
  const std::string cohortKey = *key->stringPayload();
  const std::string now = LibraryTimestamp::now();
  const EngineJSON session(Object{
      {"cohortKey", EngineJSON(cohortKey)},
      {"graphSignature", *graph},
      {"seed", taggedText(*seedText)},
      {"seedSeries", seedSeries && !seedSeries->isNull() ? canonicalValue(*seedSeries) : EngineJSON()},
      {"initialStateId", initialStateId ? taggedText(*initialStateId) : EngineJSON()},
      {"status", taggedText("active")},
      {"startedAt", EngineJSON(now)},
      {"updatedAt", EngineJSON(now)},
      {"cursorStep", taggedNumber(0)},
      {"timelineHead", taggedNumber(0)},
  });
  // The wait for putCohort may have let a new checkpoint start another drain, so it is awaited
  // again before the session is written.
  auto drainingAgain = awaitDrain();
  co_await std::move(drainingAgain);

  // From here checkpoints are queued but not written, so one of the old session cannot reach the
  // store between the new session's write and the switch in memory.
  replacingSession_ = true;
  std::exception_ptr failure;
  try {
    const QFuture<EngineJSON> putSessionRequest = perform("putSession", EngineJSON(Object{{"session", session}}));
    auto finished = FutureFinished(putSessionRequest);
    co_await finished;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The flag must be lowered first, because scheduleCheckpointDrain returns at once while it is
    // set. The old session is still active, so its queued checkpoint is written now. A
    // cancellation is rethrown but not kept as a storage error.
    replacingSession_ = false;
    scheduleCheckpointDrain();
    if (!isCancellation(failure)) setStorageError(failure);
    std::rethrow_exception(failure);
  }

  // Copied after the write, so that checkpoints recorded during it are part of what a rollback
  // restores.
  const std::optional<EngineJSON> previousSession = activeSession_.value();
  const std::optional<EngineJSON> previousCohort = cohort_.value();
  cohort_ = stored;
  activeSession_ = session;
  if (apply) {
    try {
      apply();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    // Memory is restored before the first wait of the rollback, so checkpoints recorded meanwhile
    // apply to the previous session.
    cohort_ = previousCohort;
    activeSession_ = previousSession;
    try {
      const std::string* previousKey = cohortKeyOf(previousSession);
      // With the same key, writing the previous session replaces the new record. With different
      // keys, say "k1" before and "k2" now, "k2" is deleted and "k1" written again. Without a
      // previous session the deletion is enough.
      if (previousKey != nullptr && *previousKey == cohortKey) {
        const QFuture<EngineJSON> putSessionRequest = perform("putSession", EngineJSON(Object{{"session", *previousSession}}));
        auto finished = FutureFinished(putSessionRequest);
        co_await finished;
      } else {
        const QFuture<EngineJSON> deleteSessionRequest = perform("deleteSession", EngineJSON(Object{{"cohortKey", EngineJSON(cohortKey)}}));
        auto finished = FutureFinished(deleteSessionRequest);
        co_await finished;
        if (previousSession) {
          const QFuture<EngineJSON> restoreRequest = perform("putSession", EngineJSON(Object{{"session", *previousSession}}));
          auto finished = FutureFinished(restoreRequest);
          co_await finished;
        }
      }
    } catch (...) {
      // An error in the rollback takes the place of the one from apply, and is the one reported
      // and rethrown.
      failure = std::current_exception();
    }
    replacingSession_ = false;
    scheduleCheckpointDrain();
    if (!isCancellation(failure)) setStorageError(failure);
    std::rethrow_exception(failure);
  }
  // A checkpoint queued during the replacement may belong to the old session and would otherwise
  // be written by the next drain. The assignments after it also undo changes that apply made to
  // the session through recordCheckpoint.
  pendingCheckpoint_ = std::nullopt;
  cohort_ = stored;
  activeSession_ = session;
  storageError_ = std::nullopt;
  replacingSession_ = false;
}

void NativeSimulationExperimentController::recordCheckpoint(std::int64_t cursorStep, std::int64_t timelineHead,
                                                            std::string playbackPhase,
                                                            std::optional<std::string> initialStateId) {
  // The cursor must lie within the recorded timeline: 3 of 10 is accepted, 11 of 10 is ignored
  // without error. The key test also guarantees an object for the lines below.
  if (cursorStep < 0 || cursorStep > timelineHead || cohortKeyOf(activeSession_.value()) == nullptr) return;
  EngineJSON session = *activeSession_.value();
  set(session, "cursorStep", taggedNumber(cursorStep));
  set(session, "timelineHead", taggedNumber(timelineHead));
  set(session, "playbackPhase", taggedText(std::move(playbackPhase)));
  // Without a new id the session keeps the one it had.
  if (initialStateId) set(session, "initialStateId", taggedText(std::move(*initialStateId)));
  set(session, "updatedAt", EngineJSON(LibraryTimestamp::now()));
  activeSession_ = session;
  // While a run is completing, the position changes in memory but is not queued, so no checkpoint
  // with this status is written. completeExperiment picks the position up from activeSession_.
  if (statusOf(session) == "completing") return;
  pendingCheckpoint_ = std::move(session);
  scheduleCheckpointDrain();
}

QCoro::Task<std::optional<EngineJSON>> NativeSimulationExperimentController::completeExperiment(EngineJSON result) {
  const EngineJSON* step = result.member("step");
  // The result arrives as plain JSON, so the step is a bare integer here; it is tagged later when
  // the run is built.
  if (step == nullptr || step->integerPayload() == nullptr || *step->integerPayload() < 0)
    throw NativeSimulationError::invalid("Completed experiments require a nonnegative stopping step.");
  const std::string* keyText = cohortKeyOf(activeSession_.value());
  if (keyText == nullptr) co_return std::nullopt;
  const std::string cohortKey = *keyText;
  EngineJSON session = *activeSession_.value();
  // A repeated call returns the run already kept in the session, so no second run is appended.
  if (statusOf(session) == "completed") {
    const EngineJSON* run = session.member("completedRun");
    co_return run != nullptr ? std::optional<EngineJSON>(*run) : std::nullopt;
  }

  // Puts a session still "completing" back to "active" and keeps the failure for display.
  const auto reopen = [this](const std::exception_ptr& failure) {
    // The status is tested again because the session may have been replaced or removed during the
    // wait; another session is left as it is.
    if (activeSession_.value() && statusOf(*activeSession_.value()) == "completing") {
      EngineJSON reopened = *activeSession_.value();
      set(reopened, "status", taggedText("active"));
      activeSession_ = reopened;
    }
    setStorageError(failure);
  };

  set(session, "status", taggedText("completing"));
  // Set before the wait, so that recordCheckpoint stops queueing and the drain can come to an end.
  activeSession_ = session;
  std::exception_ptr failure;
  try {
    auto draining = awaitDrain();
    co_await std::move(draining);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reopen(failure);
    std::rethrow_exception(failure);
  }

  const std::string time = LibraryTimestamp::now();
  const EngineJSON* seed = session.member("seed");
  const EngineJSON run(Object{
      {"id", EngineJSON(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString())},
      {"cohortKey", EngineJSON(cohortKey)},
      {"sequence", EngineJSON(1)},
      {"seed", seed != nullptr ? *seed : EngineJSON()},
      {"result", canonicalValue(result)},
      {"completedAt", taggedText(time)},
  });
  // Read again after the drain, since the cursor may have moved during it; the earlier copy serves
  // when no session object is left.
  EngineJSON completed = activeSession_.value() && activeSession_.value()->objectPayload() != nullptr ? *activeSession_.value() : session;
  set(completed, "status", taggedText("completed"));
  set(completed, "completedRun", run);
  set(completed, "updatedAt", EngineJSON(time));

  EngineJSON stored;
  try {
    // Run and completed session go in one request, and the session in memory stays "completing"
    // until it succeeds.
    const QFuture<EngineJSON> appendRunRequest = perform("appendRun", EngineJSON(Object{{"cohortKey", EngineJSON(cohortKey)}, {"run", run}, {"completedSession", completed}}));
    auto finished = FutureFinished(appendRunRequest);
    stored = co_await finished;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    reopen(failure);
    std::rethrow_exception(failure);
  }

  // Taken after the append, so it shows a position recorded while the request was under way.
  const std::optional<EngineJSON> current = activeSession_.value();
  set(completed, "completedRun", stored);
  // Must precede recordCheckpoint below: with the status now "completed" that call queues its
  // checkpoint, whereas under "completing" it would return early.
  activeSession_ = completed;
  const auto memberOf = [](const std::optional<EngineJSON>& record, std::string_view name) -> std::optional<EngineJSON> {
    const EngineJSON* member = record ? record->member(name) : nullptr;
    return member != nullptr ? std::optional<EngineJSON>(*member) : std::nullopt;
  };
  const std::optional<EngineJSON> completedRecord = completed;
  // The stored session has the position from before the append. If it was sent with cursor 12 and
  // the walker reached 14 meanwhile, 14 is recorded again on top of the completed session and
  // written before returning.
  if (memberOf(current, "cursorStep") != memberOf(completedRecord, "cursorStep") ||
      memberOf(current, "timelineHead") != memberOf(completedRecord, "timelineHead")) {
    const auto cursor = canonicalIntegerValue(current->member("cursorStep"));
    const auto head = canonicalIntegerValue(current->member("timelineHead"));
    if (cursor && head) {
      const EngineJSON* phase = canonicalValueMember(current->member("playbackPhase"));
      const EngineJSON* initial = canonicalValueMember(current->member("initialStateId"));
      recordCheckpoint(*cursor, *head,
                       phase != nullptr && phase->stringPayload() != nullptr ? *phase->stringPayload() : "paused",
                       initial != nullptr && initial->stringPayload() != nullptr ? std::optional(*initial->stringPayload())
                                                                                 : std::nullopt);
      try {
        auto draining = awaitDrain();
        co_await std::move(draining);
      } catch (...) {
        failure = std::current_exception();
      }
      if (failure) {
        setStorageError(failure);
        std::rethrow_exception(failure);
      }
    }
  }
  co_return stored;
}

QCoro::Task<void> NativeSimulationExperimentController::markContinued() {
  auto draining = awaitDrain();
  co_await std::move(draining);
  // Tested after the drain, on the state as it then is; a session in another status is left alone.
  if (!activeSession_.value() || statusOf(*activeSession_.value()) != "completed") co_return;
  EngineJSON session = *activeSession_.value();
  set(session, "status", taggedText("continued"));
  set(session, "updatedAt", EngineJSON(LibraryTimestamp::now()));
  const QFuture<EngineJSON> putSessionRequest = perform("putSession", EngineJSON(Object{{"session", session}}));
  auto finished = FutureFinished(putSessionRequest);
  co_await finished;
  // Changed after the write succeeds, so a failure leaves the session "completed" and the call can
  // be repeated.
  activeSession_ = session;
}

QCoro::Task<void> NativeSimulationExperimentController::discardActiveSession() {
  // A checkpoint written after the deletion would bring the stored session back, so the drain has
  // to end first.
  auto draining = awaitDrain();
  co_await std::move(draining);
  if (const std::string* key = cohortKeyOf(activeSession_.value())) {
    // Copied because the pointer refers into activeSession_, which may change during the wait.
    const std::string cohortKey = *key;
    const QFuture<EngineJSON> deleteSessionRequest = perform("deleteSession", EngineJSON(Object{{"cohortKey", EngineJSON(cohortKey)}}));
    auto finished = FutureFinished(deleteSessionRequest);
    co_await finished;
  }
  activeSession_ = std::nullopt;
}

QCoro::Task<std::optional<EngineJSON>> NativeSimulationExperimentController::cohortForKey(std::string key) {
  const QFuture<EngineJSON> getCohortRequest = perform("getCohort", EngineJSON(Object{{"key", EngineJSON(std::move(key))}}));
  auto finished = FutureFinished(getCohortRequest);
  EngineJSON found = co_await finished;
  if (found.isNull()) co_return std::nullopt;
  co_return found;
}

QCoro::Task<EngineJSON::Array> NativeSimulationExperimentController::runs(std::string cohortKey) {
  const QFuture<EngineJSON> listRunsRequest = perform("listRuns", EngineJSON(Object{{"cohortKey", EngineJSON(std::move(cohortKey))}}));
  auto finished = FutureFinished(listRunsRequest);
  EngineJSON found = co_await finished;
  // An answer that is not an array counts as no runs.
  if (const EngineJSON::Array* items = found.arrayPayload()) co_return *items;
  co_return EngineJSON::Array{};
}

// Wraps a plain value recursively in type tags. {"step": 3} becomes an object tag whose fields are
// [["step", {"$type": "number", "value": "3"}]]. Integers and decimals share the "number" tag and
// carry their digits as text.
EngineJSON NativeSimulationExperimentController::canonicalValue(const EngineJSON& value) {
  switch (value.kind()) {
  case EngineJSON::Kind::boolean: return EngineJSON(Object{{"$type", EngineJSON("boolean")}, {"value", value}});
  case EngineJSON::Kind::integer: return taggedNumber(*value.integerPayload());
  case EngineJSON::Kind::decimal:
    return EngineJSON(Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(value.decimalPayload()->plainText())}});
  case EngineJSON::Kind::string: return taggedText(*value.stringPayload());
  case EngineJSON::Kind::array: {
    EngineJSON::Array items;
    for (const EngineJSON& item : *value.arrayPayload()) items.push_back(canonicalValue(item));
    return EngineJSON(Object{{"$type", EngineJSON("array")}, {"items", EngineJSON(std::move(items))}});
  }
  case EngineJSON::Kind::object: {
    // Map order is UTF-8 byte order, which is Unicode scalar order.
    EngineJSON::Array fields;
    // Fields become an array of name and value pairs, which fixes their order in the written form.
    for (const auto& [name, member] : *value.objectPayload())
      fields.push_back(EngineJSON(EngineJSON::Array{EngineJSON(name), canonicalValue(member)}));
    return EngineJSON(Object{{"$type", EngineJSON("object")}, {"fields", EngineJSON(std::move(fields))}});
  }
  // Null has a tag but no value member, and is built after the switch.
  case EngineJSON::Kind::null: break;
  }
  return EngineJSON(Object{{"$type", EngineJSON("null")}});
}

} // namespace zelvora
