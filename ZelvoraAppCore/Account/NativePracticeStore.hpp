#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Account/AccountSession.hpp"
#include "Account/PendingGradedSubmission.hpp"
#include "Account/PendingGradedSubmissionPersistence.hpp"
#include "Account/PracticeAnswerFeedback.hpp"
#include "Account/PracticeEvent.hpp"
#include "Account/ProblemAnswerResult.hpp"
#include "Account/ProblemProgressRecord.hpp"
#include "Concurrency/SharedTask.hpp"
#include "Learning/ProblemRecord.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class AccountAPIClient;

// The observable practice state of the account its owner hands it: a progress record per problem
// slug, the done flags of Reference sections, the feedback of each problem's latest answer check,
// revealed answers, the problems and sections with a request in flight, and one error text.
//
// Graded answers are written ahead into a queue of pending submissions (of every account of this
// installation, kept through the persistence when one is given) before their check is sent, and
// leave it once the service confirms their progress as saved or the answer as not graded; the
// queue is replayed, one check at a time, with the same attempt ids.
//
// Every account change starts a new generation: results of requests started before it are
// dropped, and running tasks are never cancelled. No operation throws: failures end in
// errorMessage or in a problem's feedback. Lives on the main thread and is made with
// std::make_shared: its tasks hold it until they end.
class NativePracticeStore : public std::enable_shared_from_this<NativePracticeStore> {
public:
  using Clock = std::chrono::system_clock;

  // The submitted text and attempt id last used for a problem.
  struct PendingAttempt {
    std::string submission;
    std::string id;
  };

  static constexpr auto progressNotSavedMessage = "Your answer was graded, but progress could not be saved.";

  // Nothing is loaded here. Times written into records and queue entries come from now.
  NativePracticeStore(std::shared_ptr<AccountAPIClient> client,
                      std::shared_ptr<PendingGradedSubmissionPersistence> pendingPersistence,
                      std::function<Clock::time_point()> now = &Clock::now);
  NativePracticeStore(const NativePracticeStore&) = delete;
  NativePracticeStore& operator=(const NativePracticeStore&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  // By problem slug.
  const Published<std::map<std::string, ProblemProgressRecord>>& bySlug() const { return bySlug_; }
  const Published<std::map<std::string, bool>>& referenceDoneBySectionID() const { return referenceDoneBySectionID_; }
  const Published<std::set<std::string>>& savingReferenceSectionIDs() const { return savingReferenceSectionIDs_; }
  // By problem id.
  const Published<std::map<std::string, PracticeAnswerFeedback>>& checks() const { return checks_; }
  // Answer LaTeX by problem id.
  const Published<std::map<std::string, std::string>>& revealedAnswers() const { return revealedAnswers_; }
  const Published<std::set<std::string>>& checkingProblemIDs() const { return checkingProblemIDs_; }
  const Published<std::set<std::string>>& revealingProblemIDs() const { return revealingProblemIDs_; }
  const Published<std::optional<std::string>>& errorMessage() const { return errorMessage_; }
  // Grows whenever the progress records or the Reference flags change.
  const Published<std::int64_t>& revision() const { return revision_; }
  // Grows at every account change.
  const Published<std::int64_t>& sessionRevision() const { return sessionRevision_; }
  // Grows whenever the session turns out unable to save progress.
  const Published<std::int64_t>& sessionRefreshRevision() const { return sessionRefreshRevision_; }
  const Published<std::set<std::string>>& writingProblemIDs() const { return writingProblemIDs_; }
  const Published<bool>& isSignedIn() const { return isSignedIn_; }
  const Published<bool>& canSaveProgress() const { return canSaveProgress_; }

  // The slug's progress record, if any.
  std::optional<ProblemProgressRecord> record(const std::string& slug) const;

  // Follows the session: the same account only updates the right to save (and replays when
  // asked); another account, or the first call, clears everything and hydrates a signed-in one
  // whose profile setup is done, then replays when asked.
  QCoro::Task<void> syncSession(std::optional<AccountSession> session, bool replayPending);
  // Sends this account's queued submissions again, in queue order, until one fails or stays
  // unconfirmed; then refreshes the progress.
  QCoro::Task<void> retryPendingSubmissions();

  // Checks an answer on the service; the result, or nothing when refused, failed or superseded.
  QCoro::Task<std::optional<ProblemAnswerResult>> submit(ProblemRecord problem, std::string submission);
  QCoro::Task<void> revealAnswer(ProblemRecord problem);
  QCoro::Task<void> recordOpened(ProblemRecord problem);
  QCoro::Task<void> recordTopics(ProblemRecord problem);
  QCoro::Task<void> recordHint(ProblemRecord problem);
  QCoro::Task<void> recordSolution(ProblemRecord problem, std::int64_t linesRevealed);
  // Proof-strategy problems only.
  QCoro::Task<void> setProofComplete(ProblemRecord problem, bool complete);
  // Sent signed in or not; every outcome is dropped.
  QCoro::Task<void> recordReferenceView(std::string sectionID);
  QCoro::Task<void> toggleReferenceDone(std::string sectionID);

private:
  struct Facts;

  QCoro::Task<void> hydrate(std::int64_t generation);
  QCoro::Task<void> waitForHydration();
  QCoro::Task<void> ensurePendingLoaded();
  QCoro::Task<void> loadPendingQueue();
  QCoro::Task<void> savePendingQueue();
  QCoro::Task<void> refreshProgress(std::int64_t generation);
  void handleSessionError(const std::exception_ptr& error);
  void fail(const std::exception_ptr& error);

  QCoro::Task<std::optional<ProblemAnswerResult>> check(ProblemRecord problem, std::string submission,
                                                        std::int64_t generation);
  QCoro::Task<void> recordEvent(ProblemRecord problem, PracticeEvent event, std::optional<std::int64_t> linesRevealed);
  void updateLocalRecord(const ProblemRecord& problem, PracticeEvent event, std::optional<std::int64_t> count,
                         std::optional<std::int64_t> linesRevealed);
  void updateLocalRecord(const ProblemRecord& problem, bool correct);
  // Steps shared by both updates: the answer type noted, the record taken and stamped.
  ProblemProgressRecord touchedRecord(const ProblemRecord& problem, const std::string& now);
  void storeRecord(const ProblemRecord& problem, ProblemProgressRecord record);
  void setCheck(const std::string& problemID, PracticeAnswerFeedback feedback);

  std::shared_ptr<AccountAPIClient> client_;
  std::shared_ptr<PendingGradedSubmissionPersistence> pendingPersistence_;
  std::function<Clock::time_point()> now_;
  std::vector<PendingGradedSubmission> pendingQueue_;
  SharedTask<void> pendingLoad_;
  std::optional<std::int64_t> replayingGeneration_;
  std::map<std::string, std::string> answerTypes_;
  std::optional<std::string> accountKey_;
  std::int64_t generation_ = 0;
  bool hydrated_ = false;
  bool sessionAllowsProgress_ = false;
  SharedTask<void> hydrateTask_;
  std::map<std::string, PendingAttempt> pendingAttempts_;

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::map<std::string, ProblemProgressRecord>> bySlug_{objectWillChange_};
  Published<std::map<std::string, bool>> referenceDoneBySectionID_{objectWillChange_};
  Published<std::set<std::string>> savingReferenceSectionIDs_{objectWillChange_};
  Published<std::map<std::string, PracticeAnswerFeedback>> checks_{objectWillChange_};
  Published<std::map<std::string, std::string>> revealedAnswers_{objectWillChange_};
  Published<std::set<std::string>> checkingProblemIDs_{objectWillChange_};
  Published<std::set<std::string>> revealingProblemIDs_{objectWillChange_};
  Published<std::optional<std::string>> errorMessage_{objectWillChange_};
  Published<std::int64_t> revision_{objectWillChange_, 0};
  Published<std::int64_t> sessionRevision_{objectWillChange_, 0};
  Published<std::int64_t> sessionRefreshRevision_{objectWillChange_, 0};
  Published<std::set<std::string>> writingProblemIDs_{objectWillChange_};
  Published<bool> isSignedIn_{objectWillChange_, false};
  Published<bool> canSaveProgress_{objectWillChange_, false};
};

} // namespace zelvora
