/*
 * Checks two stateless helpers through tables: the countdown written from a reset text and a given
 * time, and the tally of a topic's problems by progress, with the two texts written from it. The
 * time and the progress table are passed in, so no result depends on a real clock or on stored
 * data.
 */
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Learning/ExploreCountdown.hpp"
#include "Learning/ExploreTopicProgressCounts.hpp"

namespace zelvora::explore_presentation_tests {
namespace {

using namespace std::chrono;

TEST(ExploreCountdown, WritesWholeHoursMinutesAndSecondsLeft) {
  // Now is 23:00 UTC on the last day of February, so midnight on March 1 is one hour off. Parts of
  // a second are cut, not rounded: 59.9 seconds left reads 00:00:59. Passed resets stay at zero,
  // hours run on past 24, and text that is not a full instant gives NaN in each place.
  const system_clock::time_point now = sys_days(2025y / February / 28) + 23h;
  const struct {
    const char* reset;
    const char* text;
  } cases[] = {
      {"2025-03-01T00:00:00.000Z", "01:00:00"},
      {"2025-03-01T00:00:00Z", "01:00:00"},
      {"2025-03-01T00:00:00+02:00", "00:00:00"},  // two hours earlier than Z: already passed
      {"2025-03-01T01:00:00+02:00", "00:00:00"},
      {"2025-03-01T02:00:00+02:00", "01:00:00"},
      {"2025-02-28T23:00:59.900Z", "00:00:59"},
      {"2025-02-28T23:00:00.500Z", "00:00:00"},
      {"2025-02-28T23:00:00Z", "00:00:00"},
      {"2025-02-28T22:00:00Z", "00:00:00"},
      {"2025-02-28T23:00:00.000000001Z", "00:00:00"},
      {"2025-03-02T00:00:00Z", "25:00:00"},
      {"2025-03-01T00:01:01Z", "01:01:01"},
      {"2025-02-28T23:00:09Z", "00:00:09"},
      {"2025-03-05T03:00:00Z", "100:00:00"},
      {"2025-03-01", "NaN:NaN:NaN"},
      {"", "NaN:NaN:NaN"},
      {"2025-03-01 00:00:00Z", "NaN:NaN:NaN"},
      {"soon", "NaN:NaN:NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExploreCountdown::text(c.reset, now), c.text) << c.reset;
  // 3661 seconds are one hour, one minute and one second; 360000 seconds are 100 hours, for which
  // the hours simply take a third digit.
  EXPECT_EQ(ExploreCountdown::text("2025-03-01T00:00:00Z", sys_days(2025y / March / 1) - 3661s), "01:01:01");
  EXPECT_EQ(ExploreCountdown::text("2025-03-01T00:00:00Z", sys_days(2025y / March / 1) - 360000s), "100:00:00");
}

// The uuid differs from the slug, while the table is keyed by the bare slug, so a lookup by uuid
// would find nothing and change the counts.
ExploreProblemSummary problem(const std::string& slug) { return {"uuid-" + slug, slug, "", "", "", ""}; }

ProblemProgressRecord progress(const std::string& listProgress) {
  ProblemProgressRecord record;
  record.listProgress = listProgress;
  return record;
}

TEST(ExploreTopicProgressCounts, CountsEachListedProblemByItsListProgress) {
  // Matching is exact. Only "attempted", "solved" and "complete" have counts of their own, so
  // "viewed", "Complete" and the empty text fall under incomplete.
  const std::map<std::string, ProblemProgressRecord> table{
      {"a", progress("complete")}, {"b", progress("attempted")}, {"c", progress("solved")},
      {"d", progress("viewed")},   {"e", progress("Complete")},  {"f", progress("")},
      {"g", progress("solved")},  // not on the page
  };
  // Counts stand in the order incomplete, attempted, correct, complete. In the second row d, e, f
  // and the unknown x give 4, and g adds nothing because it is not listed. A problem listed twice
  // counts twice, as a does in the third row.
  const struct {
    std::vector<ExploreProblemSummary> problems;
    std::map<std::string, ProblemProgressRecord> table;
    ExploreTopicProgressCounts counts;
  } cases[] = {
      {{}, table, {0, 0, 0, 0}},
      {{problem("a"), problem("b"), problem("c"), problem("d"), problem("e"), problem("f"), problem("x")}, table, {4, 1, 1, 1}},
      {{problem("a"), problem("a"), problem("c")}, table, {0, 0, 1, 2}},
      {{problem("a"), problem("b"), problem("c")}, {}, {3, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExploreTopicProgressCounts::tally(c.problems, c.table), c.counts);
}

TEST(ExploreTopicProgressCounts, WritesTheLineAndTheSentence) {
  EXPECT_EQ(ExploreTopicProgressCounts::summaryText({}), "0 incomplete   0 attempted   0 correct   0 complete");
  EXPECT_EQ(ExploreTopicProgressCounts::accessibilityText({}),
            "Topic progress: 0 incomplete, 0 attempted, 0 correct, 0 complete");
  // Five digits show that numbers are written without a thousands separator.
  const ExploreTopicProgressCounts counts{12345, 2, 30, 4};
  EXPECT_EQ(ExploreTopicProgressCounts::summaryText(counts), "12345 incomplete   2 attempted   30 correct   4 complete");
  EXPECT_EQ(ExploreTopicProgressCounts::accessibilityText(counts),
            "Topic progress: 12345 incomplete, 2 attempted, 30 correct, 4 complete");
}

} // namespace
} // namespace zelvora::explore_presentation_tests
