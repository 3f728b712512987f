/*
 * Derives two status words from a progress record's times, counters and flags, and combines a
 * local record with the service's. outcome() works its word out anew on each call, while
 * refreshListProgress() stores its word in the record, so it has to run again after the fields it
 * reads have changed.
 */
#include "Account/ProblemProgressRecord.hpp"

#include <algorithm>

namespace zelvora {

namespace {

constexpr auto proofStrategy = "proof_strategy";

} // namespace

std::string ProblemProgressRecord::outcome(const std::string& answerType) const {
  // For this answer type only the two times count: attempts, hints and correctAt have no effect on
  // the word.
  if (answerType == proofStrategy) {
    if (!strategyCompletedAt.empty()) return "strategy_complete";
    return openedAt.empty() ? "unsolved" : "strategy_opened";
  }
  if (!correctAt.empty())
    return hintsRevealed > 0 || answerRevealed || solutionLinesRevealed > 0 ? "assisted" : "flawless";
  // Having seen the answer or solution outranks plain activity: three wrong submissions and a
  // revealed answer give "reviewed", not "in_progress".
  if (answerRevealed || solutionRevealed || solutionLinesRevealed > 0) return "reviewed";
  if (!openedAt.empty() || wrongSubmissions > 0 || hintsRevealed > 0 || topicsShown) return "in_progress";
  return "unsolved";
}

void ProblemProgressRecord::refreshListProgress(const std::string& answerType) {
  // The first match wins. With openedAt set, no completion or correct time and attemptCount 2, the
  // word is "attempted", but "viewed" for a proof strategy, whose check comes before the attempts.
  if (openedAt.empty()) listProgress = "new";
  else if (!strategyCompletedAt.empty()) listProgress = "complete";
  else if (answerType == proofStrategy) listProgress = "viewed";
  else if (!correctAt.empty()) listProgress = "solved";
  else if (attemptCount > 0 || wrongSubmissions > 0) listProgress = "attempted";
  else listProgress = "viewed";
}

ProblemProgressRecord ProblemProgressRecord::merged(const ProblemProgressRecord& other) const {
  ProblemProgressRecord result;
  result.listProgress = other.listProgress;
  result.openedAt = other.openedAt.empty() ? openedAt : other.openedAt;
  // Compared as plain text, which follows time order only while both texts share one format and
  // time zone. An empty text sorts before any other, so a missing time loses.
  result.lastEventAt = other.lastEventAt < lastEventAt ? lastEventAt : other.lastEventAt;
  // The larger count, not the sum, as both sides may have counted the same attempts: 3 here and 5
  // there give 5.
  result.attemptCount = std::max(attemptCount, other.attemptCount);
  result.wrongSubmissions = std::max(wrongSubmissions, other.wrongSubmissions);
  result.hintsRevealed = std::max(hintsRevealed, other.hintsRevealed);
  result.topicsShown = topicsShown || other.topicsShown;
  result.answerRevealed = answerRevealed || other.answerRevealed;
  result.solutionRevealed = solutionRevealed || other.solutionRevealed;
  result.solutionLinesRevealed = std::max(solutionLinesRevealed, other.solutionLinesRevealed);
  result.correctAt = other.correctAt.empty() ? correctAt : other.correctAt;
  // Taken even when empty, so a mark absent at the service also clears the local one.
  result.strategyCompletedAt = other.strategyCompletedAt;
  result.firstCorrectMinutes = other.firstCorrectMinutes ? other.firstCorrectMinutes : firstCorrectMinutes;
  return result;
}

ProblemProgressRecord ProblemProgressRecord::readJSON(const RecordJSON::ObjectReader& reader) {
  ProblemProgressRecord record;
  record.listProgress = reader.required<std::string>("listProgress");
  record.openedAt = reader.required<std::string>("openedAt");
  record.lastEventAt = reader.required<std::string>("lastEventAt");
  record.attemptCount = reader.required<std::int64_t>("attemptCount");
  record.wrongSubmissions = reader.required<std::int64_t>("wrongSubmissions");
  record.hintsRevealed = reader.required<std::int64_t>("hintsRevealed");
  record.topicsShown = reader.required<bool>("topicsShown");
  record.answerRevealed = reader.required<bool>("answerRevealed");
  record.solutionRevealed = reader.required<bool>("solutionRevealed");
  record.solutionLinesRevealed = reader.required<std::int64_t>("solutionLinesRevealed");
  record.correctAt = reader.required<std::string>("correctAt");
  record.strategyCompletedAt = reader.required<std::string>("strategyCompletedAt");
  record.firstCorrectMinutes = reader.optional<double>("firstCorrectMinutes");
  return record;
}

} // namespace zelvora
