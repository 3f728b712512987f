#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// One user's progress on one problem, as the account service keeps it and as the practice store
// updates it locally. Times are internet date-time texts kept as they came; an empty text means
// the event has not happened. Every key but "firstCorrectMinutes" is required when read.
struct ProblemProgressRecord {
  std::string listProgress = "new";
  std::string openedAt;
  std::string lastEventAt;
  std::int64_t attemptCount = 0;
  std::int64_t wrongSubmissions = 0;
  std::int64_t hintsRevealed = 0;
  bool topicsShown = false;
  bool answerRevealed = false;
  bool solutionRevealed = false;
  std::int64_t solutionLinesRevealed = 0;
  std::string correctAt;
  std::string strategyCompletedAt;
  std::optional<double> firstCorrectMinutes;

  bool isSolved() const { return !correctAt.empty(); }

  // The outcome word for a problem of this answer type: "strategy_complete", "strategy_opened",
  // "unsolved", "assisted", "flawless", "reviewed" or "in_progress".
  std::string outcome(const std::string& answerType) const;
  // Recomputes listProgress ("new", "viewed", "attempted", "solved" or "complete").
  void refreshListProgress(const std::string& answerType);
  // This local record combined with the service's: the service decides the list word and the
  // strategy mark; counters and flags never go below what either side has seen.
  ProblemProgressRecord merged(const ProblemProgressRecord& other) const;

  static ProblemProgressRecord readJSON(const RecordJSON::ObjectReader& reader);
  friend bool operator==(const ProblemProgressRecord&, const ProblemProgressRecord&) = default;
};

} // namespace zelvora
