/*
 * Sorts a list of problems into four progress counts and words them in two ways. tally produces
 * the counts; the two text functions only format them, naming the groups in the same order.
 */
#include "Learning/ExploreTopicProgressCounts.hpp"

namespace zelvora {

ExploreTopicProgressCounts ExploreTopicProgressCounts::tally(
    const std::vector<ExploreProblemSummary>& problems, const std::map<std::string, ProblemProgressRecord>& progress) {
  ExploreTopicProgressCounts counts;
  for (const ExploreProblemSummary& problem : problems) {
    const auto record = progress.find(problem.slug);
    // The conditional yields a std::string temporary, which the const reference keeps alive until
    // the end of this pass.
    const std::string& state = record == progress.end() ? "new" : record->second.listProgress;
    // The state "solved" goes to correct. "new" and any state not named here end in incomplete, so
    // the four counts add up to problems.size().
    if (state == "complete") ++counts.complete;
    else if (state == "attempted") ++counts.attempted;
    else if (state == "solved") ++counts.correct;
    else ++counts.incomplete;
  }
  return counts;
}

std::string ExploreTopicProgressCounts::summaryText(const ExploreTopicProgressCounts& counts) {
  return std::to_string(counts.incomplete) + " incomplete   " + std::to_string(counts.attempted) + " attempted   " +
         std::to_string(counts.correct) + " correct   " + std::to_string(counts.complete) + " complete";
}

std::string ExploreTopicProgressCounts::accessibilityText(const ExploreTopicProgressCounts& counts) {
  return "Topic progress: " + std::to_string(counts.incomplete) + " incomplete, " + std::to_string(counts.attempted) +
         " attempted, " + std::to_string(counts.correct) + " correct, " + std::to_string(counts.complete) + " complete";
}

} // namespace zelvora
