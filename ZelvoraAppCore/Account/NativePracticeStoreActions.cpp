// The user actions of the practice store: answer checks, reveals, practice events and Reference
// marks.
#include "Account/NativePracticeStore.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QUuid>

#include "Account/AccountAPIClient.hpp"
#include "Account/AccountAPIClientError.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Learning/GraphemeText.hpp"
#include "Observation/PublishedEdit.hpp"
#include "Web/InternetDateTime.hpp"

namespace zelvora {

namespace {

using Tone = PracticeAnswerFeedback::Tone;

constexpr auto proofStrategy = "proof_strategy";

// Produces 36 characters of hex digits and hyphens, in upper case where QUuid prints lower case.
std::string newAttemptID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// What a problem shows after its check came back.
PracticeAnswerFeedback feedbackFor(const ProblemAnswerResult& result, bool progressLost) {
  std::string text;
  // The first match wins, so a correct answer reads "Correct." even when an error or message came
  // along.
  if (result.correct == true) text = "Correct.";
  else if (result.error) text = *result.error;
  else if (result.valid == false) text = "Invalid input.";
  else if (result.message) text = *result.message;
  else text = "Not quite. Try a hint if you're stuck.";

  std::optional<std::string> added;
  // The service's own warning replaces the general text; the two are not both shown.
  if (result.progressWarning) added = result.progressWarning->message;
  else if (progressLost) added = NativePracticeStore::progressNotSavedMessage;
  // A saving problem turns the tone neutral even for a right answer: "Correct." becomes "Correct.
  // Your answer was graded, but progress could not be saved."
  if (added) return {text + " " + *added, Tone::neutral};
  if (!result.isGraded()) return {text, Tone::neutral};
  return {text, result.correct == true ? Tone::correct : Tone::incorrect};
}

// Whether the request could not be addressed at all (its id names no path segment).
bool isUnaddressable(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AccountAPIClientError& accountError) {
    return accountError.errorCase() == AccountAPIClientError::Case::invalidURL;
  } catch (...) {
    return false;
  }
}

} // namespace

void NativePracticeStore::setCheck(const std::string& problemID, PracticeAnswerFeedback feedback) {
  PublishedEdit::assign(checks_, problemID, std::move(feedback));
}

// Admits one check per problem at a time, while checks of different problems may overlap. The
// problem is marked before the first suspension, so a second call made during the wait is refused.
QCoro::Task<std::optional<ProblemAnswerResult>> NativePracticeStore::submit(ProblemRecord problem,
                                                                            std::string submission) {
  const auto self = shared_from_this();
  const std::string problemID = problem.uuid;
  if (checkingProblemIDs_->contains(problemID)) co_return std::nullopt;
  // Attempts are matched by the trimmed text, so "42" with and without surrounding spaces counts
  // as the same answer.
  std::string trimmed(trimmedText(submission));
  if (trimmed.empty()) {
    setCheck(problemID, {"Enter an answer before checking.", Tone::neutral});
    co_return std::nullopt;
  }
  const std::int64_t generation = generation_;
  PublishedEdit::insert(checkingProblemIDs_, problemID);
  setCheck(problemID, {"Checking\u2026", Tone::checking});
  auto checking = check(std::move(problem), std::move(trimmed), generation);
  std::optional<ProblemAnswerResult> result = co_await std::move(checking);
  // The mark must not be erased here: the account change has emptied the set, and the new account
  // may have marked the same problem since.
  if (generation_ != generation) co_return std::nullopt;
  PublishedEdit::erase(checkingProblemIDs_, problemID);
  co_return result;
}

// Runs in a fixed order: wait for hydration and the queue, choose the attempt id, queue the
// answer, send it, then settle the queue entry and publish the feedback. When the generation has
// changed it stops without touching the queue, so an entry whose answer arrived too late stays
// there for a replay under the same attempt id.
QCoro::Task<std::optional<ProblemAnswerResult>> NativePracticeStore::check(ProblemRecord problem, std::string submission,
                                                                           std::int64_t generation) {
  const std::string problemID = problem.uuid;
  // Hydration replaces all records, so a result stored before it ended would be overwritten.
  auto hydrating = waitForHydration();
  co_await std::move(hydrating);
  auto loadingQueue = ensurePendingLoaded();
  co_await std::move(loadingQueue);
  if (generation_ != generation) co_return std::nullopt;

  // Uses the right the session granted, not canSaveProgress_, which a 401 switches off. Answers
  // given after such a loss are therefore still queued; for a read-only session the name stays
  // empty and nothing is queued.
  const std::optional<std::string> username = sessionAllowsProgress_ ? accountKey_ : std::nullopt;
  const auto sameAttempt = [&](const PendingGradedSubmission& entry) {
    return accountKey_ && entry.username == *accountKey_ && entry.problemID == problemID &&
           entry.submission == submission;
  };
  std::string attemptID;
  // The queue is searched first because it can outlast this object, then the attempt kept in
  // memory. Sending "42" again after a failure reuses its id, whereas "43" gets a new one and
  // leaves "42" queued.
  if (const auto queued = std::ranges::find_if(pendingQueue_, sameAttempt); queued != pendingQueue_.end())
    attemptID = queued->attemptID;
  else if (const auto kept = pendingAttempts_.find(problemID);
           kept != pendingAttempts_.end() && kept->second.submission == submission)
    attemptID = kept->second.id;
  else
    attemptID = newAttemptID();
  // Also covers answers without a username, which have no queue entry to take the id from on a
  // retry.
  pendingAttempts_.insert_or_assign(problemID, PendingAttempt{submission, attemptID});

  const auto withAttempt = [&](const PendingGradedSubmission& entry) { return entry.attemptID == attemptID; };
  // The entry is written before the request goes out, so an answer whose reply is lost can be
  // replayed. A resent answer already has its entry and is not added twice.
  if (username && std::ranges::none_of(pendingQueue_, withAttempt)) {
    pendingQueue_.push_back({*username, problemID, submission, attemptID, InternetDateTime::format(now_())});
    auto saving = savePendingQueue();
    co_await std::move(saving);
    if (generation_ != generation) co_return std::nullopt;
  }

  std::optional<ProblemAnswerResult> result;
  std::exception_ptr error;
  try {
    auto checking = client_->checkAnswer(problemID, submission, attemptID, username);
    result = co_await std::move(checking);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    if (generation_ != generation) co_return std::nullopt;
    // The error goes into the problem's own feedback rather than errorMessage_, which is why
    // handleSessionError is called directly instead of fail.
    setCheck(problemID, {errorDescription(error), Tone::neutral});
    handleSessionError(error);
    // An id that cannot name a path never will: kept queued, it would stop every later replay.
    if (isUnaddressable(error) && std::ranges::any_of(pendingQueue_, withAttempt)) {
      pendingAttempts_.erase(problemID);
      std::erase_if(pendingQueue_, withAttempt);
      auto saving = savePendingQueue();
      co_await std::move(saving);
    }
    co_return std::nullopt;
  }
  if (generation_ != generation) co_return std::nullopt;

  const bool graded = result->isGraded();
  // The attempt is settled when no account is to be credited, when saving is confirmed, or when
  // the answer was not graded. A graded but unconfirmed answer keeps both its id and its queue
  // entry.
  if (!username || result->progressSaved == true || !graded) {
    pendingAttempts_.erase(problemID);
    std::erase_if(pendingQueue_, withAttempt);
    auto saving = savePendingQueue();
    co_await std::move(saving);
    if (generation_ != generation) co_return std::nullopt;
  }
  // True only if the service says nothing about saving. An explicit false leaves the entry queued
  // too, but does not withdraw the right to save.
  const bool progressLost = username && !result->progressSaved && graded;
  if (progressLost) {
    canSaveProgress_ = false;
    sessionRefreshRevision_ = *sessionRefreshRevision_ + 1;
  }

  setCheck(problemID, feedbackFor(*result, progressLost));
  // Ungraded input, such as an answer that could not be read, does not count as an attempt.
  if (graded) updateLocalRecord(problem, result->correct == true);
  // Without confirmed saving the service has nothing new to merge, and the local record stands
  // alone.
  if (*canSaveProgress_ && result->progressSaved == true) {
    auto refreshing = refreshProgress(generation);
    co_await std::move(refreshing);
  }
  co_return result;
}

// Publishes the answer first and records the reveal second, so the answer is visible while the
// event is still being sent. Problems already solved record nothing.
QCoro::Task<void> NativePracticeStore::revealAnswer(ProblemRecord problem) {
  const auto self = shared_from_this();
  const std::string problemID = problem.uuid;
  if (revealingProblemIDs_->contains(problemID)) co_return;
  const std::int64_t generation = generation_;
  PublishedEdit::insert(revealingProblemIDs_, problemID);
  errorMessage_ = std::nullopt;

  std::optional<RevealedProblemAnswer> revealed;
  std::exception_ptr error;
  try {
    auto revealing = client_->revealAnswer(problemID);
    revealed = co_await std::move(revealing);
  } catch (...) {
    error = std::current_exception();
  }
  // Leaves the mark alone, since the account change has already cleared the set.
  if (generation_ != generation) co_return;
  if (error) {
    fail(error);
  } else {
    PublishedEdit::assign(revealedAnswers_, problemID, revealed->answerLatex);
    const std::optional<ProblemProgressRecord> current = record(problem.slug);
    if (!current || !current->isSolved()) {
      auto recording = recordEvent(problem, PracticeEvent::answerRevealed, std::nullopt);
      co_await std::move(recording);
    }
  }
  // Compared once more because recordEvent suspends.
  if (generation_ == generation) PublishedEdit::erase(revealingProblemIDs_, problemID);
}

// Applies the event to the local record first, then sends it if saving is allowed, then merges the
// service's progress. A user who cannot save thus still sees the progress, held in memory until
// the account changes.
QCoro::Task<void> NativePracticeStore::recordEvent(ProblemRecord problem, PracticeEvent event,
                                                   std::optional<std::int64_t> linesRevealed) {
  const auto self = shared_from_this();
  const std::int64_t generation = generation_;
  auto hydrating = waitForHydration();
  co_await std::move(hydrating);
  if (generation_ != generation) co_return;

  const std::optional<ProblemProgressRecord> current = record(problem.slug);
  // Hints and solution lines seen after solving are not counted; opening, topics and proof marks
  // still pass.
  const bool hintOrSolution = event == PracticeEvent::hintRevealed || event == PracticeEvent::solutionRevealed;
  if (hintOrSolution && current && current->isSolved()) co_return;
  if (event == PracticeEvent::solutionRevealed) {
    const std::int64_t lines = linesRevealed.value_or(0);
    // Only a growing line count goes on: with 3 lines recorded, 2 or 3 stops here and 4 continues.
    // Without a record, at least 1 is needed.
    if (current ? current->solutionLinesRevealed >= lines : lines <= 0) co_return;
  }
  // For a hint this is the new total, not an increment: with 2 hints recorded it sends 3. For a
  // solution it is the number of lines, and for other events it is empty.
  const std::optional<std::int64_t> count =
      event == PracticeEvent::hintRevealed ? std::optional((current ? current->hintsRevealed : 0) + 1) : linesRevealed;
  updateLocalRecord(problem, event, count, linesRevealed);
  if (!*canSaveProgress_) co_return;

  std::exception_ptr error;
  try {
    auto recording = client_->recordProgress(problem.uuid, event, count, accountKey_);
    co_await std::move(recording);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation_ != generation) co_return;
  if (error) fail(error);
  else {
    auto refreshing = refreshProgress(generation);
    co_await std::move(refreshing);
  }
}

// Hands back recordEvent's own task, which holds the store while it runs.
QCoro::Task<void> NativePracticeStore::recordOpened(ProblemRecord problem) {
  return recordEvent(std::move(problem), PracticeEvent::opened, std::nullopt);
}

// Takes no hold on the store itself: recordEvent does, and no member is used after the wait.
QCoro::Task<void> NativePracticeStore::recordTopics(ProblemRecord problem) {
  if (const auto current = record(problem.slug); current && current->topicsShown) co_return;
  auto recording = recordEvent(std::move(problem), PracticeEvent::topicsShown, std::nullopt);
  co_await std::move(recording);
}

QCoro::Task<void> NativePracticeStore::recordHint(ProblemRecord problem) {
  return recordEvent(std::move(problem), PracticeEvent::hintRevealed, std::nullopt);
}

QCoro::Task<void> NativePracticeStore::recordSolution(ProblemRecord problem, std::int64_t linesRevealed) {
  const std::optional<ProblemProgressRecord> current = record(problem.slug);
  // Spares a call that would change nothing. recordEvent repeats the test after hydration, which
  // may have brought a higher line count.
  if (current ? current->solutionLinesRevealed >= linesRevealed : linesRevealed < 1) co_return;
  auto recording = recordEvent(std::move(problem), PracticeEvent::solutionRevealed, linesRevealed);
  co_await std::move(recording);
}

QCoro::Task<void> NativePracticeStore::setProofComplete(ProblemRecord problem, bool complete) {
  const auto self = shared_from_this();
  // Copied out because problem is moved into recordEvent, while the id is needed again after the
  // wait.
  const std::string problemID = problem.uuid;
  if (problem.answerType != proofStrategy || writingProblemIDs_->contains(problemID)) co_return;
  const std::int64_t generation = generation_;
  PublishedEdit::insert(writingProblemIDs_, problemID);
  auto recording = recordEvent(std::move(problem), complete ? PracticeEvent::proofComplete : PracticeEvent::proofIncomplete,
                       std::nullopt);
  co_await std::move(recording);
  if (generation_ == generation) PublishedEdit::erase(writingProblemIDs_, problemID);
}

// Needs no generation check, as neither result nor failure is written anywhere.
QCoro::Task<void> NativePracticeStore::recordReferenceView(std::string sectionID) {
  const auto self = shared_from_this();
  try {
    auto recording = client_->recordReferenceView(std::move(sectionID));
    co_await std::move(recording);
  } catch (...) {
    // A view that was not recorded changes nothing the user sees.
  }
}

QCoro::Task<void> NativePracticeStore::toggleReferenceDone(std::string sectionID) {
  const auto self = shared_from_this();
  if (!*canSaveProgress_ || savingReferenceSectionIDs_->contains(sectionID)) co_return;
  const std::int64_t generation = generation_;
  PublishedEdit::insert(savingReferenceSectionIDs_, sectionID);
  errorMessage_ = std::nullopt;
  // The flag to be inverted must be the service's, so a running hydration is awaited first.
  auto hydrating = waitForHydration();
  co_await std::move(hydrating);
  if (generation_ != generation) co_return;

  const auto flag = referenceDoneBySectionID_->find(sectionID);
  // A missing flag counts as not done: missing or false gives true, true gives false.
  const bool done = flag == referenceDoneBySectionID_->end() || !flag->second;
  std::optional<ReferenceProgress> updated;
  std::exception_ptr error;
  try {
    auto setting = client_->setReferenceDone(sectionID, done, accountKey_);
    updated = co_await std::move(setting);
  } catch (...) {
    error = std::current_exception();
  }
  if (generation_ != generation) co_return;
  if (error) {
    fail(error);
  } else {
    // The answer carries the flags that replace the whole map, not just this section's.
    referenceDoneBySectionID_ = std::move(updated->doneBySectionId);
    revision_ = *revision_ + 1;
  }
  // Needs no further generation check, since nothing has suspended since the last one.
  PublishedEdit::erase(savingReferenceSectionIDs_, sectionID);
}

// Returns a changed copy; nobody sees it until storeRecord publishes it. The opening time is set
// only if empty, so a first answer to a problem not yet opened also opens it.
ProblemProgressRecord NativePracticeStore::touchedRecord(const ProblemRecord& problem, const std::string& now) {
  // Remembered so that refreshProgress can recompute the list progress after a merge.
  answerTypes_.insert_or_assign(problem.slug, problem.answerType);
  ProblemProgressRecord updated = record(problem.slug).value_or(ProblemProgressRecord());
  if (updated.openedAt.empty()) updated.openedAt = now;
  updated.lastEventAt = now;
  return updated;
}

void NativePracticeStore::storeRecord(const ProblemRecord& problem, ProblemProgressRecord updated) {
  // Must follow the field changes and precede publishing, or observers would get list progress
  // derived from the old fields.
  updated.refreshListProgress(problem.answerType);
  PublishedEdit::assign(bySlug_, problem.slug, std::move(updated));
  revision_ = *revision_ + 1;
}

void NativePracticeStore::updateLocalRecord(const ProblemRecord& problem, PracticeEvent event,
                                            std::optional<std::int64_t> count,
                                            std::optional<std::int64_t> linesRevealed) {
  const std::string now = InternetDateTime::format(now_());
  ProblemProgressRecord updated = touchedRecord(problem, now);
  switch (event) {
  case PracticeEvent::opened:
    break;
  case PracticeEvent::hintRevealed:
    // The count can only grow. If the caller gives no number, the hint counts as one more.
    updated.hintsRevealed = std::max(updated.hintsRevealed, count.value_or(updated.hintsRevealed + 1));
    break;
  case PracticeEvent::topicsShown:
    updated.topicsShown = true;
    break;
  case PracticeEvent::answerRevealed:
    // An answer looked up after a correct submission does not mark the record as revealed.
    if (updated.correctAt.empty()) updated.answerRevealed = true;
    break;
  case PracticeEvent::solutionRevealed:
    updated.solutionRevealed = true;
    updated.solutionLinesRevealed = std::max(updated.solutionLinesRevealed, linesRevealed.value_or(0));
    break;
  case PracticeEvent::proofComplete:
    updated.strategyCompletedAt = now;
    break;
  case PracticeEvent::proofIncomplete:
    // An empty time stands for a proof that is not complete.
    updated.strategyCompletedAt.clear();
    break;
  }
  storeRecord(problem, std::move(updated));
}

void NativePracticeStore::updateLocalRecord(const ProblemRecord& problem, bool correct) {
  // Read once, so the stored time and the minutes below come from the same instant.
  const Clock::time_point instant = now_();
  const std::string now = InternetDateTime::format(instant);
  ProblemProgressRecord updated = touchedRecord(problem, now);
  // Counting ends with the first correct answer. Wrong, wrong, right, wrong gives 3 attempts and 2
  // wrong submissions; the last one only moves lastEventAt.
  if (updated.correctAt.empty()) {
    ++updated.attemptCount;
    if (!correct) ++updated.wrongSubmissions;
    if (correct) {
      updated.correctAt = now;
      // An opening time that cannot be parsed leaves firstCorrectMinutes unchanged.
      if (const auto opened = InternetDateTime::parse(updated.openedAt)) {
        // In seconds of each side: the clock's nanoseconds overflow over spans of 292 years.
        using Seconds = std::chrono::duration<double>;
        const double minutes = (Seconds(instant.time_since_epoch()) - Seconds(opened->time_since_epoch())).count() / 60;
        // Whole minutes, at least 1: 20 seconds is 0.33, rounds to 0 and becomes 1, while 150
        // seconds is 2.5 and becomes 3. The floor also catches a negative span after the clock was
        // set back.
        updated.firstCorrectMinutes = std::max(1.0, std::round(minutes));
      }
    }
  }
  storeRecord(problem, std::move(updated));
}

} // namespace zelvora
