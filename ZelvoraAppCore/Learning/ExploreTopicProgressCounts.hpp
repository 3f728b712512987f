#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Account/ProblemProgressRecord.hpp"
#include "Learning/ExploreProblemSummary.hpp"

namespace zelvora {

// How far the user has got with the problems of a topic page: every problem counts once in one of
// the four groups, by the list progress of its record ("new" without one).
struct ExploreTopicProgressCounts {
  std::int64_t incomplete = 0;
  std::int64_t attempted = 0;
  std::int64_t correct = 0;
  std::int64_t complete = 0;

  // The problems in order, a problem listed twice counted twice; progress by problem slug.
  static ExploreTopicProgressCounts tally(const std::vector<ExploreProblemSummary>& problems,
                                          const std::map<std::string, ProblemProgressRecord>& progress);
  // "3 incomplete   1 attempted   0 correct   2 complete".
  static std::string summaryText(const ExploreTopicProgressCounts& counts);
  // "Topic progress: 3 incomplete, 1 attempted, 0 correct, 2 complete".
  static std::string accessibilityText(const ExploreTopicProgressCounts& counts);

  friend bool operator==(const ExploreTopicProgressCounts&, const ExploreTopicProgressCounts&) = default;
};

} // namespace zelvora
