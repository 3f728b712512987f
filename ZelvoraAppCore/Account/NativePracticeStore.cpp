/*
 * Keeps the practice state in step with the account session and replays graded answers whose
 * progress is still unconfirmed. A new account clears the published state, hydrates it from the
 * service and may then start a replay, which ends by merging fresh progress into the local
 * records. Each step that suspends compares the generation it was started with against the current
 * one before it writes, because the account may have changed meanwhile. Failures are caught as
 * exception pointers and judged after that comparison, so a late failure of a former account is
 * not shown to the next one.
 */
#include "Account/NativePracticeStore.hpp"

#include <algorithm>
#include <utility>

#include "Account/AccountAPIClient.hpp"
#include "Account/AccountAPIClientError.hpp"
#include "Concurrency/CancellationError.hpp"

namespace zelvora {

// What the store reads off a session.
struct NativePracticeStore::Facts {
  bool signedIn = false;
  std::optional<std::string> username;
  bool canSave = false;

  // The active user takes precedence over the plain user: with both present, the account key is
  // the active user's name. A signed-in session without any identity keeps an empty username yet
  // may still save, unless its profile setup is outstanding.
  explicit Facts(const std::optional<AccountSession>& session) {
    signedIn = session && session->authenticated;
    if (!signedIn) return;
    const std::optional<AccountIdentity>& identity = session->activeUser ? session->activeUser : session->user;
    if (identity) username = identity->username;
    canSave = (!identity || !identity->readOnlyProgress) && !session->profileSetupRequired;
  }
};

NativePracticeStore::NativePracticeStore(std::shared_ptr<AccountAPIClient> client,
                                         std::shared_ptr<PendingGradedSubmissionPersistence> pendingPersistence,
                                         std::function<Clock::time_point()> now)
    : client_(std::move(client)), pendingPersistence_(std::move(pendingPersistence)), now_(std::move(now)) {}

// Returns a copy, so a caller may hold it across a suspension while bySlug_ is replaced.
std::optional<ProblemProgressRecord> NativePracticeStore::record(const std::string& slug) const {
  const auto found = bySlug_->find(slug);
  return found == bySlug_->end() ? std::nullopt : std::optional(found->second);
}

QCoro::Task<void> NativePracticeStore::syncSession(std::optional<AccountSession> session, bool replayPending) {
  const auto self = shared_from_this();
  const Facts facts(session);
  // hydrated_ means that a session has been taken over, not that its data has arrived: it is set
  // before the fetches start, so a second sync of the same account does not restart them. It also
  // tells the first call apart, since a signed-out session matches the initial members in every
  // other respect.
  if (hydrated_ && facts.username == accountKey_ && facts.signedIn == *isSignedIn_) {
    canSaveProgress_ = facts.canSave;
    sessionAllowsProgress_ = facts.canSave;
    if (facts.canSave && replayPending) {
      auto replaying = retryPendingSubmissions();
      co_await std::move(replaying);
    }
    co_return;
  }

  // An account change: nothing of the previous account survives it.
  const std::int64_t generation = ++generation_;
  sessionRevision_ = *sessionRevision_ + 1;
  // Lets go of the handle only; the old hydration runs on and drops its results at the generation
  // check.
  hydrateTask_ = {};
  accountKey_ = facts.username;
  isSignedIn_ = facts.signedIn;
  canSaveProgress_ = facts.canSave;
  sessionAllowsProgress_ = facts.canSave;
  hydrated_ = true;
  // pendingQueue_ is left out of this clearing on purpose: its entries carry their username and
  // wait there until that account is back.
  bySlug_.set({});
  answerTypes_.clear();
  referenceDoneBySectionID_.set({});
  checks_.set({});
  revealedAnswers_.set({});
  savingReferenceSectionIDs_.set({});
  checkingProblemIDs_.set({});
  revealingProblemIDs_.set({});
  writingProblemIDs_.set({});
  pendingAttempts_.clear();
  errorMessage_ = std::nullopt;
  revision_ = *revision_ + 1;

  // Reading session is valid here because signedIn is true only when the optional holds a value.
  if (!facts.signedIn || session->profileSetupRequired) co_return;
  const SharedTask<void> hydration = SharedTask<void>::start(
      [self, generation](std::stop_token) { return self->hydrate(generation); });
  // Stored before the wait, so that checks and events arriving meanwhile can wait for the same
  // hydration.
  hydrateTask_ = hydration;
  auto ended = hydration.value();
  co_await std::move(ended);
  if (generation_ == generation && replayPending) {
    auto replaying = retryPendingSubmissions();
    co_await std::move(replaying);
  }
}

// Fetches problems first and Reference flags second, and applies both or neither: if the second
// fetch fails, the problems already received are dropped too. The records are replaced whole,
// which is why local updates wait for hydration before they write.
QCoro::Task<void> NativePracticeStore::hydrate(std::int64_t generation) {
  std::optional<ProblemsProgress> problems;
  std::optional<ReferenceProgress> reference;
  std::exception_ptr error;
  try {
    auto fetchingProblems = client_->fetchProblemsProgress();
    problems = co_await std::move(fetchingProblems);
    auto fetchingReference = client_->fetchReferenceProgress();
    reference = co_await std::move(fetchingReference);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation_ != generation) co_return;
  if (error) {
    fail(error);
    co_return;
  }
  bySlug_ = std::move(problems->bySlug);
  referenceDoneBySectionID_ = std::move(reference->doneBySectionId);
  revision_ = *revision_ + 1;
}

QCoro::Task<void> NativePracticeStore::waitForHydration() {
  // The local copy keeps the task alive if an account change resets hydrateTask_ during the wait.
  // Callers must compare generations afterwards, as the wait may end under another account.
  if (const SharedTask<void> hydration = hydrateTask_) {
    auto ended = hydration.value();
    co_await std::move(ended);
  }
}

void NativePracticeStore::handleSessionError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AccountAPIClientError& clientError) {
    using Case = AccountAPIClientError::Case;
    // A changed session or an HTTP 401 counts as lost; a 500, for example, leaves saving enabled.
    // sessionAllowsProgress_ stays as it was, so later answers are still queued under the account.
    const bool lost = clientError.errorCase() == Case::sessionChanged ||
                      (clientError.errorCase() == Case::http && clientError.status() == 401);
    if (!lost) return;
    canSaveProgress_ = false;
    sessionRefreshRevision_ = *sessionRefreshRevision_ + 1;
  } catch (...) {
    // Only a lost session changes anything.
  }
}

void NativePracticeStore::fail(const std::exception_ptr& error) {
  errorMessage_ = errorDescription(error);
  handleSessionError(error);
}

// Must be awaited before the queue is read or extended, since loading replaces pendingQueue_ as a
// whole and would wipe out an entry added earlier. The finished task is kept, so later calls do
// not load again.
QCoro::Task<void> NativePracticeStore::ensurePendingLoaded() {
  if (!pendingLoad_)
    pendingLoad_ = SharedTask<void>::start([self = shared_from_this()](std::stop_token) { return self->loadPendingQueue(); });
  const SharedTask<void> loading = pendingLoad_;
  auto ended = loading.value();
  co_await std::move(ended);
}

QCoro::Task<void> NativePracticeStore::loadPendingQueue() {
  if (!pendingPersistence_) {
    pendingQueue_.clear();
    co_return;
  }
  std::exception_ptr error;
  try {
    auto loading = pendingPersistence_->loadSubmissions();
    pendingQueue_ = co_await std::move(loading);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) fail(error);
}

QCoro::Task<void> NativePracticeStore::savePendingQueue() {
  if (!pendingPersistence_) co_return;
  std::exception_ptr error;
  try {
    // Writes the complete queue, entries of other accounts included. If that fails, the queue in
    // memory stays as it is.
    auto saving = pendingPersistence_->saveSubmissions(pendingQueue_);
    co_await std::move(saving);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) fail(error);
}

QCoro::Task<void> NativePracticeStore::retryPendingSubmissions() {
  const auto self = shared_from_this();
  // The running replay is identified by its generation, so one left over from generation 3 does
  // not block a replay in generation 4. Its endReplay then finds 4 and leaves the newer mark
  // alone.
  if (!*canSaveProgress_ || replayingGeneration_ == generation_ || !accountKey_) co_return;
  const std::int64_t generation = generation_;
  const std::string username = *accountKey_;
  replayingGeneration_ = generation;
  const auto endReplay = [this, generation] {
    if (replayingGeneration_ == generation) replayingGeneration_ = std::nullopt;
  };

  auto loadingQueue = ensurePendingLoaded();
  co_await std::move(loadingQueue);
  std::vector<PendingGradedSubmission> snapshot;
  // Works on a copy, because the loop erases from pendingQueue_ and a check may append to it while
  // a request is awaited.
  if (generation_ == generation)
    std::ranges::copy_if(pendingQueue_, std::back_inserter(snapshot),
                         [&](const PendingGradedSubmission& entry) { return entry.username == username; });
  if (snapshot.empty()) {
    endReplay();
    co_return;
  }

  bool refreshes = true;
  for (const PendingGradedSubmission& entry : snapshot) {
    if (generation_ != generation || !*canSaveProgress_) {
      refreshes = false;
      break;
    }
    std::optional<ProblemAnswerResult> result;
    std::exception_ptr error;
    try {
      auto checking = client_->checkAnswer(entry.problemID, entry.submission, entry.attemptID, username);
      result = co_await std::move(checking);
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      // The entry stays queued and those behind it are not tried. refreshes stays true, so
      // progress confirmed by earlier entries is still fetched.
      if (generation_ == generation) fail(error);
      break;
    }
    if (generation_ != generation) {
      refreshes = false;
      break;
    }
    if (result->progressSaved == true || !result->isGraded()) {
      // Erases by attempt id, as positions may have shifted during the request.
      std::erase_if(pendingQueue_, [&](const PendingGradedSubmission& queued) { return queued.attemptID == entry.attemptID; });
      auto saving = savePendingQueue();
      co_await std::move(saving);
      continue;
    }
    errorMessage_ = result->progressWarning ? result->progressWarning->message : std::string(progressNotSavedMessage);
    // Tests for a missing value: an explicit false keeps the right to save, while no statement at
    // all withdraws it and raises the revision.
    if (!result->progressSaved) {
      canSaveProgress_ = false;
      sessionRefreshRevision_ = *sessionRefreshRevision_ + 1;
    }
    break;
  }

  if (refreshes && generation_ == generation) {
    auto refreshing = refreshProgress(generation);
    co_await std::move(refreshing);
  }
  // Cleared only after the refresh, so no second replay of this generation overlaps it.
  endReplay();
}

QCoro::Task<void> NativePracticeStore::refreshProgress(std::int64_t generation) {
  std::optional<ProblemsProgress> fetched;
  std::exception_ptr error;
  try {
    auto fetching = client_->fetchProblemsProgress();
    fetched = co_await std::move(fetching);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation_ != generation) co_return;
  if (error) {
    fail(error);
    co_return;
  }
  // Copied after the fetch, so local changes made while it ran take part in the merge. Slugs the
  // service did not return keep their local record.
  std::map<std::string, ProblemProgressRecord> records = bySlug_.value();
  for (auto& [slug, server] : fetched->bySlug) {
    ProblemProgressRecord record = server;
    if (const auto local = records.find(slug); local != records.end()) record = local->second.merged(server);
    // Answer types are known only for problems touched under this account; other records keep the
    // list progress they came with.
    if (const auto answerType = answerTypes_.find(slug); answerType != answerTypes_.end())
      record.refreshListProgress(answerType->second);
    records.insert_or_assign(slug, std::move(record));
  }
  bySlug_ = std::move(records);
  revision_ = *revision_ + 1;
}

} // namespace zelvora
