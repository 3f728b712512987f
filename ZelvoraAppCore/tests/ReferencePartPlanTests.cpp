/*
 * Tests how chapters are grouped into at most three parts and which chapter carries each part's
 * heading. Small helpers build chapters whose ids derive from their numbers, so the expected map
 * can name them as c1, c5 and so on. One table then varies chapter order, part breaks, hidden
 * content and odd chapter numbers.
 */
#include "Learning/ReferencePartPlan.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zelvora::reference_part_plan_tests {
namespace {

// Chapter and section status are separate arguments because a live chapter whose one section is
// hidden must be skipped too.
ReferenceChapter chapter(std::string number, std::string status = "live", std::string sectionStatus = "live") {
  ReferenceSection section{"s" + number, "1", "t", "k", std::move(sectionStatus), "page", std::nullopt, {}};
  return ReferenceChapter{"c" + number, number, "T", "slug", std::move(status), {section}};
}

std::vector<ReferenceChapter> numbered(std::initializer_list<int> numbers) {
  std::vector<ReferenceChapter> chapters;
  for (int number : numbers) chapters.push_back(chapter(std::to_string(number)));
  return chapters;
}

using Headings = std::map<std::string, ReferencePartHeading>;

TEST(ReferencePartPlan, HeadsTheFirstChapterOfEachPart) {
  struct Case {
    std::vector<ReferenceChapter> chapters;
    ReferencePartBreaks breaks;
    Headings expected;
  };
  const std::int64_t top = std::numeric_limits<std::int64_t>::max();
  // With breaks 4 and 9, chapters 1 to 12 split into 1–4, 5–9 and 10–12; the first two labels use
  // the breaks even if those chapters are absent, the third ends at the last chapter. A heading
  // appears wherever the part changes, so the order 1, 5, 2 shows Part 1 twice. Empty breaks, or a
  // first break of 0, make the first two visible numbers parts of their own. Numbers such as 0,
  // 3.5 or III get no heading.
  const Case cases[] = {
      {numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {4, 9},
       {{"c1", {"Part 1", "CHAPTERS 1\u20134"}}, {"c5", {"Part 2", "CHAPTERS 5\u20139"}}, {"c10", {"Part 3", "CHAPTERS 10\u201312"}}}},
      {numbered({1, 2, 3, 4, 5, 6}), {4, 9}, {{"c1", {"Part 1", "CHAPTERS 1\u20134"}}, {"c5", {"Part 2", "CHAPTERS 5\u20139"}}}},
      {numbered({1, 5, 2}), {4, 9},
       {{"c1", {"Part 1", "CHAPTERS 1\u20134"}}, {"c5", {"Part 2", "CHAPTERS 5\u20139"}}, {"c2", {"Part 1", "CHAPTERS 1\u20134"}}}},
      {numbered({1, 2, 3}), {},
       {{"c1", {"Part 1", "CHAPTERS 1\u20131"}}, {"c2", {"Part 2", "CHAPTERS 2\u20132"}}, {"c3", {"Part 3", "CHAPTERS 3\u20133"}}}},
      {numbered({1, 2, 3}), {0, 5}, {{"c1", {"Part 1", "CHAPTERS 1\u20131"}}, {"c2", {"Part 2", "CHAPTERS 2\u20132"}}, {"c3", {"Part 3", "CHAPTERS 3\u20133"}}}},
      {numbered({1, 2, 3, 4}), {6, 6}, {}},
      {{chapter("2"), chapter(" 2.0 ")}, {}, {{"c2", {"Part 1", "CHAPTERS 2\u20132"}}}},
      {{chapter("1", " Hidden "), chapter("2", "live", "HIDDEN"), chapter("3"), chapter("4")}, {}, {{"c3", {"Part 1", "CHAPTERS 3\u20133"}}, {"c4", {"Part 2", "CHAPTERS 4\u20134"}}}},
      {{chapter("0"), chapter("-1"), chapter("3.5"), chapter("III"), chapter("inf"), chapter("1")}, {}, {{"c1", {"Part 1", "CHAPTERS 1\u20131"}}}},
      {{}, {4, 9}, {}},
      {numbered({1, 7}), {5, top}, {{"c1", {"Part 1", "CHAPTERS 1\u20135"}}, {"c7", {"Part 2", "CHAPTERS 6\u20139223372036854775807"}}}},
  };
  // The index goes into the failure message because the cases have no name of their own.
  for (std::size_t index = 0; index < std::size(cases); ++index)
    EXPECT_EQ(ReferencePartPlan::parts(cases[index].chapters, cases[index].breaks), cases[index].expected) << index;
}

} // namespace
} // namespace zelvora::reference_part_plan_tests
