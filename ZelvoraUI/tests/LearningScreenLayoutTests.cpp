/*
 * Pins down the numbers and texts that the learning screens compute before any widget is laid out:
 * column counts, card and column widths, chip widths, status lines, counts and headlines. The
 * functions under test are called on the view classes themselves, without constructing a view, so
 * each result depends on the arguments alone. Widths are checked on both sides of a breakpoint and
 * at the extremes, where results must stop at a cap or at zero instead of turning negative.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Learning/ExploreLandingView.hpp"
#include "Learning/ExploreTopicView.hpp"
#include "Learning/ProblemCatalogView.hpp"
#include "Learning/ReferenceCatalogView.hpp"
#include "Learning/ReferenceStatusView.hpp"

namespace learning_screen_layout_tests {
namespace {

using namespace zelvora;

// The expected counts fit a gap of 14 between cards: at 414 wide, (414 + 14) / (200 + 14) is
// exactly 2, while 400 gives 1.93 and so one column. The count caps the result, so 3 cards never
// get 5 columns, and it stays at 1 even with no cards or no width.
TEST(ExploreLandingLayout, GridColumnsFitTheWidthAndTheCards) {
  const struct {
    std::int64_t count;
    double minimum, width;
    int columns;
  } cases[] = {
      {10, 220, 1272, 5}, {10, 200, 1272, 6}, {3, 220, 1272, 3}, {10, 220, 400, 1},
      {10, 200, 400, 1},  {10, 220, 0, 1},    {0, 220, 1272, 1}, {10, 200, 414, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExploreLandingView::gridColumns(c.count, c.minimum, c.width), c.columns) << c.count << " " << c.width;
  // The content is 48 narrower than the view, capped at 1272, and a view narrower than those
  // margins gives 0 rather than a negative width.
  EXPECT_EQ(ExploreLandingView::contentWidth(1320), 1272);
  EXPECT_EQ(ExploreLandingView::contentWidth(2000), 1272);
  EXPECT_EQ(ExploreLandingView::contentWidth(30), 0);
}

TEST(ExploreLandingLayout, DailyCardsStackUpTo860Points) {
  EXPECT_FALSE(ExploreLandingView::dailyCardsSideBySide(860));
  EXPECT_TRUE(ExploreLandingView::dailyCardsSideBySide(861));
  // The card takes a third of the content after two gaps of 14: (861 − 48 − 28) / 3 = 261.67. From
  // 1320 on the content is capped, so 2400 gives the same width as 1320.
  EXPECT_NEAR(ExploreLandingView::statsCardWidth(861), 261.67, 0.005);
  EXPECT_NEAR(ExploreLandingView::statsCardWidth(1320), 414.67, 0.005);
  EXPECT_NEAR(ExploreLandingView::statsCardWidth(2400), 414.67, 0.005);
  // A third would be 141.33 here, so the minimum of 240 applies.
  EXPECT_EQ(ExploreLandingView::statsCardWidth(500), 240);
}

TEST(ExploreLandingLayout, StatsHelperAndEyebrowTexts) {
  ExploreDaily daily;
  daily.problem = ExploreProblemSummary{"u", "s", "3", "T", "C", "Easy"};
  using Stats = std::vector<ExploreLandingView::Stat>;
  // Works on a copy, so one case's streaks or missing problem do not leak into the next.
  const auto with = [&](bool empty, bool problem, std::optional<std::int64_t> current, std::optional<std::int64_t> longest) {
    ExploreDaily d = daily;
    d.empty = empty;
    if (!problem) d.problem.reset();
    d.currentStreak = current;
    d.longestStreak = longest;
    return d;
  };
  // The order of the checks matters: an empty day or a missing problem wins over everything else,
  // then comes the login, then the streaks.
  EXPECT_EQ(ExploreLandingView::stats(with(true, true, 1, 2), true), (Stats{{"Tracking", "Unavailable"}}));
  EXPECT_EQ(ExploreLandingView::stats(with(false, false, 1, 2), true), (Stats{{"Tracking", "Unavailable"}}));
  EXPECT_EQ(ExploreLandingView::stats(with(false, true, 1, 2), false), (Stats{{"Stats", "Log in to track stats"}}));
  // One missing streak is enough to show the loading text; half a pair is not displayed.
  EXPECT_EQ(ExploreLandingView::stats(with(false, true, 1, {}), true), (Stats{{"Stats", "Loading personal stats"}}));
  // Zero is a real streak and must not be taken for a missing one.
  EXPECT_EQ(ExploreLandingView::stats(with(false, true, 0, 12), true),
            (Stats{{"Current streak", "0"}, {"Longest streak", "12"}}));

  EXPECT_EQ(ExploreLandingView::helperLine(daily), "Resets at midnight UTC.");
  // Only an absent helper text falls back to the default; a single space is kept as it came.
  daily.helperText = " ";
  EXPECT_EQ(ExploreLandingView::helperLine(daily), " ");
  daily.completedToday = true;
  // A completed day alone is not enough; the second argument has to be true as well.
  EXPECT_TRUE(ExploreLandingView::showsComplete(daily, true));
  EXPECT_FALSE(ExploreLandingView::showsComplete(daily, false));

  EXPECT_EQ(ExploreLandingView::trendingEyebrow({"u", "s", "", "T", "C", "D"}), "\u2014:");
  EXPECT_EQ(ExploreLandingView::trendingEyebrow({"u", "s", "12", "T", "C", "D"}), "12:");
  // Topics with a count of zero or below are dropped and the rest keep their order, so the two
  // left are A and C.
  const std::vector<ExploreTopicSummary> topics{{"a", "A", 1}, {"b", "B", 0}, {"c", "C", 2}, {"d", "D", -3}};
  const auto live = ExploreLandingView::liveTopics(topics);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(ExploreLandingView::topicEyebrow(live[0]), "1 live problem");
  EXPECT_EQ(ExploreLandingView::topicEyebrow(live[1]), "2 live problems");
}

// The arguments are ordered by how often the tests vary them, while the summary itself takes the
// number before the title and the difficulty last.
ExploreProblemSummary summary(const std::string& slug, const std::string& difficulty, const std::string& number = "") {
  return {"uuid-" + slug, slug, number, "Title " + slug, "Cat", difficulty};
}

// A live count of 0 falls back to the number of problems listed, hence "3 problems" for page(0,
// …). Difficulties are trimmed but keep their case, so " Easy " joins Easy while "easy" is counted
// apart. Blank ones are left out, and without any the slash goes too.
TEST(ExploreTopicLayout, SummaryLineCountsTheTopicAndItsDifficulties) {
  const auto page = [](std::int64_t live, std::vector<ExploreProblemSummary> problems) {
    return ExploreTopicPage{{"t", "Topic", live}, {}, std::move(problems)};
  };
  const struct {
    ExploreTopicPage page;
    const char* line;
  } cases[] = {
      {page(4, {summary("a", "Easy"), summary("b", " Easy "), summary("c", "Hard"), summary("d", "")}),
       "4 problems / 2 Easy, 1 Hard"},
      {page(0, {summary("a", "Easy"), summary("b", "easy"), summary("c", "\n")}), "3 problems / 1 Easy, 1 easy"},
      {page(1, {summary("a", "")}), "1 problem"},
      {page(0, {}), "0 problems"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExploreTopicView::summaryLine(c.page), c.line);
}

TEST(ExploreTopicLayout, BarSegmentsAndChipWidths) {
  // Each segment is width × count / total, so one of three in 300 is 100. Nothing is clamped: 4
  // out of 2 gives 600. A total of 0 gives zeros, not a division by zero.
  EXPECT_EQ(ExploreTopicView::segmentWidths(300, {1, 1, 1, 0}, 3), (std::array<double, 4>{100, 100, 100, 0}));
  EXPECT_EQ(ExploreTopicView::segmentWidths(300, {4, 0, 0, 0}, 2), (std::array<double, 4>{600, 0, 0, 0}));
  EXPECT_EQ(ExploreTopicView::segmentWidths(300, {0, 0, 0, 0}, 0), (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(ExploreTopicView::chipsWrap(900));
  EXPECT_FALSE(ExploreTopicView::chipsWrap(901));
  // The chip is 92 narrower than the view, at most 360 and never below 0: 392 leaves 300, 900
  // reaches the cap.
  EXPECT_EQ(ExploreTopicView::wrappingChipWidth(392), 300);
  EXPECT_EQ(ExploreTopicView::wrappingChipWidth(900), 360);
  EXPECT_EQ(ExploreTopicView::wrappingChipWidth(50), 0);
}

TEST(ExploreTopicLayout, StatusLinesNameTheNumberAndTheBadgeWord) {
  ProblemProgressRecord solved;
  solved.listProgress = "viewed";
  solved.openedAt = "2025-03-01T00:00:00Z";
  solved.correctAt = "2025-03-01T00:01:00Z";
  // The badge word is used here, so Flawless appears although the list word is "viewed". After the
  // hint below, the same record falls back to Opened.
  EXPECT_EQ(ExploreTopicView::statusLine(summary("a", "", "7"), solved), "#7 / Flawless");
  solved.hintsRevealed = 1;
  EXPECT_EQ(ExploreTopicView::statusLine(summary("a", "", "7"), solved), "#7 / Opened");
  // Without a number the "#… /" part disappears and only the badge word remains.
  EXPECT_EQ(ExploreTopicView::statusLine(summary("a", ""), std::nullopt), "Not viewed");
}

ProblemRecord record(const std::string& category, const std::string& title) {
  ProblemRecord made;
  made.title = title;
  made.category = category;
  return made;
}

// The two columns share what remains after 310, split 60 to 40: 548 leaves 238, so 142.8 and 95.2.
// Widths above 1320 add nothing, and 300 leaves nothing to share, so both become 0.
TEST(ProblemCatalogLayout, ColumnsTitlesAndCategories) {
  const struct {
    double offered;
    ProblemCatalogView::ColumnWidths widths;
  } cases[] = {{30, {0, 0}}, {300, {0, 0}}, {1320, {0.6 * 1010, 0.4 * 1010}}, {2000, {0.6 * 1010, 0.4 * 1010}}, {548, {142.8, 95.2}}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ProblemCatalogView::columnWidths(c.offered).name, c.widths.name, 1e-9) << c.offered;
    EXPECT_NEAR(ProblemCatalogView::columnWidths(c.offered).category, c.widths.category, 1e-9) << c.offered;
  }
  ProblemRecord proof = record("  ", "Stopping");
  // The mark follows the answer type alone, and the title itself is not altered.
  proof.answerType = "proof_strategy";
  EXPECT_EQ(ProblemCatalogView::displayTitle(proof), "Stopping (\U0001F17F\uFE0F)");
  proof.answerType = "number";
  EXPECT_EQ(ProblemCatalogView::displayTitle(proof), "Stopping");
  // The category here is two spaces, which counts as blank and is shown as a dash.
  EXPECT_EQ(ProblemCatalogView::categoryCell(proof), "\u2014");
  EXPECT_EQ(ProblemCatalogView::countLine(3, 40), "3 of 40 visible");
}

TEST(ReferenceCatalogLayout, RowsCountsAndNumbers) {
  using Row = ReferenceCatalogView::Row;
  // Rows hold section indexes, two to a row; an odd count leaves the last second cell empty. With
  // true, each index gets a row of its own.
  EXPECT_EQ(ReferenceCatalogView::rows(5, false), (std::vector<Row>{{0, 1}, {2, 3}, {4, std::nullopt}}));
  EXPECT_EQ(ReferenceCatalogView::rows(4, false), (std::vector<Row>{{0, 1}, {2, 3}}));
  EXPECT_EQ(ReferenceCatalogView::rows(3, true), (std::vector<Row>{{0, {}}, {1, {}}, {2, {}}}));
  EXPECT_TRUE(ReferenceCatalogView::rows(0, false).empty());
  // The label keeps its plural even for one section.
  EXPECT_EQ(ReferenceCatalogView::countLabel(1), "1 SECTIONS");
  ReferenceChapter chapter;
  for (const char* number : {"1.1", "1.10", "1.2", "1.11"}) chapter.sections.push_back(ReferenceSection{.number = number});
  // "1.10" and "1.11" are equally long, and the earlier one is returned.
  EXPECT_EQ(ReferenceCatalogView::widestSectionNumber(chapter), "1.10");

  ReferenceDocument document;
  // Chapters a and c have no sections, so only b, which received the four from above, remains
  // visible.
  document.chapters = {ReferenceChapter{.id = "a"}, chapter, ReferenceChapter{.id = "c"}};
  document.chapters[1].id = "b";
  const auto visible = ReferenceCatalogView::visibleChapters(document);
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0].id, "b");
}

// Guidance and the section flag go together: the three states about the whole catalogue have
// neither, while those about a single section have both.
TEST(ReferenceStatusView, TextsPerState) {
  using State = ReferenceStatusView::State;
  const struct {
    State state;
    const char* headline;
    std::optional<std::string> guidance;
    bool section;
  } cases[] = {
      {State::loading, "Loading\u2026", std::nullopt, false},
      {State::emptyCatalog, "Reference content is not available yet.", std::nullopt, false},
      {State::catalogFailure, "Could not load the reference catalog.", std::nullopt, false},
      {State::sectionFailure, "Could not load this reference section.",
       "Try returning to the Reference and opening a section from there.", true},
      {State::sectionNotFound, "We could not find that section.",
       "Try returning to the Reference and opening a section from there.", true},
      {State::comingSoon, "Coming Soon", "This page is currently under construction.", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReferenceStatusView::headline(c.state), c.headline);
    EXPECT_EQ(ReferenceStatusView::guidance(c.state), c.guidance);
    EXPECT_EQ(ReferenceStatusView::isSectionState(c.state), c.section);
  }
}

}  // namespace
}  // namespace learning_screen_layout_tests
