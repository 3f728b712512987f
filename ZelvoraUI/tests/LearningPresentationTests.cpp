/*
 * Checks the rules behind the learning screens without building a widget: how children are placed
 * in centred rows, which word a progress record earns, and which problems pass the filters. Most
 * tests walk a table of cases, so a new rule is usually one more row. The filter tests share a
 * fixture whose problems carry odd spacing, mixed case and blanks; its lookup turns a slug into an
 * optional progress record, which both the list filter and the progress counts read. Random picks
 * are fed scripted draws, so their results are exact.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Learning/ExploreCenteredFlow.hpp"
#include "Learning/ProblemCatalogFilters.hpp"
#include "Learning/ProblemProgressPresentation.hpp"

namespace learning_presentation_tests {
namespace {

using namespace zelvora;

// Measures like a child that shrinks to a narrower proposal but never grows past its natural
// width: fixed(400, 20) offered 250 gives 250 by 20. The height does not react to the width.
ExploreCenteredFlow::Measure fixed(double width, double height) {
  return [=](double proposed) { return QSizeF(std::isfinite(proposed) ? std::min(proposed, width) : width, height); };
}

// With a gap of 14, two children of 100 take 214 of the 250, and a third would need 328, so it
// wraps. The first row starts at (250 − 214) / 2 = 18, the second at (250 − 100) / 2 = 75 and 30 +
// 14 = 44 down.
TEST(ExploreCenteredFlow, ArrangesCentredRows) {
  constexpr double open = std::numeric_limits<double>::infinity();
  // A finite width is reported back as it is, even with no items, while an infinite one shrinks to
  // the content: 3 × 100 + 2 × 14 = 328. In the last case the row is as tall as its tallest child,
  // so the child of 20 sits (40 − 20) / 2 = 10 down.
  const struct {
    std::vector<ExploreCenteredFlow::Measure> items;
    double width;
    QSizeF size;
    std::vector<QRectF> frames;
  } cases[] = {
      {{}, 250, {250, 0}, {}},
      {{}, open, {0, 0}, {}},
      {{fixed(100, 30), fixed(100, 30), fixed(100, 30)},
       250,
       {250, 74},
       {{18, 0, 100, 30}, {132, 0, 100, 30}, {75, 44, 100, 30}}},
      {{fixed(100, 30), fixed(100, 30), fixed(100, 30)}, open, {328, 30}, {{0, 0, 100, 30}, {114, 0, 100, 30}, {228, 0, 100, 30}}},
      {{fixed(400, 20), fixed(50, 20)}, 250, {250, 54}, {{0, 0, 250, 20}, {100, 34, 50, 20}}},
      {{fixed(60, 20), fixed(60, 40)}, 250, {250, 40}, {{58, 10, 60, 20}, {132, 0, 60, 40}}},
  };
  for (const auto& c : cases) {
    const auto arrangement = ExploreCenteredFlow::arrange(c.items, c.width, 14);
    EXPECT_EQ(arrangement.size, c.size);
    EXPECT_EQ(arrangement.frames, c.frames);
  }
}

// Earns Flawless for a number answer. Tests copy it and change one field to see which part of the
// record decides.
ProblemProgressRecord solved() {
  ProblemProgressRecord record;
  record.listProgress = "solved";
  record.openedAt = "2025-03-01T00:00:00Z";
  record.correctAt = "2025-03-01T00:01:00Z";
  record.attemptCount = 1;
  return record;
}

ProblemProgressRecord withList(const std::string& listProgress) {
  ProblemProgressRecord record;
  record.listProgress = listProgress;
  return record;
}

// One record yields two words: the list label follows listProgress, while the badge may replace
// that word with Flawless. The match is exact, so "Viewed" ends up as Not viewed, just like an
// empty value or a missing record.
TEST(ProblemProgressPresentation, LabelsByListProgressAndFlawlessOutcome) {
  // A single revealed hint is enough to lose Flawless; the badge then falls back to the list word,
  // Correct.
  ProblemProgressRecord hinted = solved();
  hinted.hintsRevealed = 1;
  // Flawless does not depend on the list word: with "viewed" the list still says Opened while the
  // badge says Flawless.
  ProblemProgressRecord flawlessButViewed = solved();
  flawlessButViewed.listProgress = "viewed";
  ProblemProgressRecord flawlessComplete = solved();
  flawlessComplete.listProgress = "complete";
  const struct {
    std::optional<ProblemProgressRecord> record;
    const char* answerType;
    const char* list;
    const char* badge;
  } cases[] = {
      {std::nullopt, "number", "Not viewed", "Not viewed"},
      {std::nullopt, "proof_strategy", "Not viewed", "Not viewed"},
      {withList("viewed"), "number", "Opened", "Opened"},
      {withList("Viewed"), "number", "Not viewed", "Not viewed"},
      {withList("attempted"), "number", "Attempted", "Attempted"},
      {withList("complete"), "proof_strategy", "Complete", "Complete"},
      {withList(""), "number", "Not viewed", "Not viewed"},
      {solved(), "number", "Correct", "Flawless"},
      {solved(), "", "Correct", "Flawless"},
      {solved(), "proof_strategy", "Correct", "Correct"},
      {hinted, "number", "Correct", "Correct"},
      {flawlessButViewed, "number", "Opened", "Flawless"},
      {flawlessComplete, "number", "Complete", "Flawless"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProblemProgressPresentation::listLabel(c.record), c.list);
    EXPECT_EQ(ProblemProgressPresentation::badgeLabel(c.record, c.answerType), c.badge);
  }
}

ProblemRecord record(const std::string& slug, const std::string& number, const std::string& title,
                     const std::string& category, const std::string& difficulty,
                     std::vector<std::string> topics = {}) {
  ProblemRecord made;
  made.uuid = "uuid-" + slug;
  made.slug = slug;
  made.problemNumber = number;
  made.title = title;
  made.category = category;
  made.difficulty = difficulty;
  // Each problem carries this text, so a search for "martingales" that finds nothing proves the
  // body is not searched.
  made.bodyHtml = "<p>statement about martingales</p>";
  made.topics = std::move(topics);
  return made;
}

class ProblemCatalogFiltersTest : public ::testing::Test {
 protected:
  std::vector<std::string> visibleSlugs() const {
    std::vector<std::string> slugs;
    for (const auto& problem : filters.visibleProblems(problems, lookup)) slugs.push_back(problem.slug);
    return slugs;
  }

  // The category "Expected \n value" has to read as "Expected value" and the difficulty " medium"
  // as "Medium". The topic " Random walks " matches once trimmed, but "random walks" does not,
  // because topics compare with their case. The double space in "Coupon  Collector" counts when
  // searching.
  std::vector<ProblemRecord> problems{
      record("gambler", "112", "Gambler's Ruin", "Expected \n value", "Easy", {"Random walks"}),
      record("coupon", "7", "Coupon  Collector", "Expected value", " medium", {" Random walks "}),
      record("walk", "3", "Return of the Walk", "return time", "Hard", {"random walks"}),
      record("game", "40", "Élan Game", "Two-player game", "Legendary"),
      record("blank", "41", "Blank", "  ", ""),
  };
  // The problems gambler and blank have no entry, so the lookup gives nullopt for them and they
  // count as Not viewed.
  std::map<std::string, ProblemProgressRecord> progress{
      {"coupon", withList("viewed")}, {"walk", solved()}, {"game", withList("complete")}};
  ProblemCatalogFilters::ProgressLookup lookup = [this](const std::string& slug) -> std::optional<ProblemProgressRecord> {
    const auto found = progress.find(slug);
    if (found == progress.end()) return std::nullopt;
    return found->second;
  };
  ProblemCatalogFilters filters;
};

// A problem has to pass each filter that is set, while inside a chip group one matching label is
// enough: Easy with Hard lets both gambler and walk through.
TEST_F(ProblemCatalogFiltersTest, SearchTopicCategoryDifficultyAndProgressNarrowTheList) {
  using Slugs = std::vector<std::string>;
  // An empty set, a blank topic or the category "All" means no restriction. Search trims and
  // ignores case but keeps inner spaces and accents, so "élan" finds the game and "elan" does not.
  // "12" finds number 112 as a substring. The progress filter compares the list label, which is
  // why Flawless matches nothing although walk would wear that badge.
  const struct {
    const char* search;
    const char* topic;
    const char* category;
    std::set<std::string> difficulties;
    std::set<std::string> progress;
    Slugs visible;
  } cases[] = {
      {"", "", "All", {}, {}, {"gambler", "coupon", "walk", "game", "blank"}},
      {"  GAMBLER'S  ", "", "All", {}, {}, {"gambler"}},
      {"12", "", "All", {}, {}, {"gambler"}},
      {"martingales", "", "All", {}, {}, {}},
      {"expected value", "", "All", {}, {}, {"gambler", "coupon"}},
      {"coupon collector", "", "All", {}, {}, {}},
      {"coupon  collector", "", "All", {}, {}, {"coupon"}},
      {"elan", "", "All", {}, {}, {}},
      {"élan", "", "All", {}, {}, {"game"}},
      {"", " Random walks ", "All", {}, {}, {"gambler", "coupon"}},
      {"", "  ", "All", {}, {}, {"gambler", "coupon", "walk", "game", "blank"}},
      {"", "", "Expected value", {}, {}, {"gambler", "coupon"}},
      {"", "", "Return time", {}, {}, {}},
      {"", "", "All", {"Medium"}, {}, {"coupon"}},
      {"", "", "All", {"Easy", "Hard"}, {}, {"gambler", "walk"}},
      {"", "", "All", {}, {"Not viewed"}, {"gambler", "blank"}},
      {"", "", "All", {}, {"Correct", "Complete"}, {"walk", "game"}},
      {"", "", "All", {}, {"Flawless"}, {}},
      {"", "Random walks", "Expected value", {"Easy"}, {"Not viewed"}, {"gambler"}},
  };
  // The filters object lives through the whole loop, so each round sets all five fields; one left
  // out would carry over from the previous case.
  for (const auto& c : cases) {
    filters.search = c.search;
    filters.topicFilter = c.topic;
    filters.category = c.category;
    filters.difficulties = c.difficulties;
    filters.selectedProgress = c.progress;
    EXPECT_EQ(visibleSlugs(), c.visible) << c.search << "|" << c.topic << "|" << c.category;
  }
}

TEST_F(ProblemCatalogFiltersTest, OptionsAndChipCountsIgnoreTheFilters) {
  filters.search = "nothing matches this";
  filters.difficulties = {"Hard"};
  // Equal categories merge after their spaces are collapsed, and blank ones drop out. The order
  // ignores case, otherwise "Two-player game" would come before "return time".
  EXPECT_EQ(ProblemCatalogFilters::categoryOptions(problems),
            (std::vector<std::string>{"Expected value", "return time", "Two-player game"}));
  EXPECT_EQ(ProblemCatalogFilters::categoryOptions({record("x", "1", "X", "beta", "Easy"), record("y", "2", "Y", "Alpha", "Easy"),
                                                    record("z", "3", "Z", "alpha2", "Easy"), record("w", "4", "W", "Éclair", "")}),
            (std::vector<std::string>{"Alpha", "alpha2", "beta", "Éclair"}));
  // Without problems a built-in list is offered instead of an empty menu.
  EXPECT_EQ(ProblemCatalogFilters::categoryOptions({}),
            (std::vector<std::string>{"Expected value", "Return time", "Optimal strategy", "Probability", "Two-player game",
                                      "N-player game"}));
  // Counts come from the full problem list, so the search set above does not lower them. An
  // unfamiliar difficulty such as Legendary is counted under its own name and a blank one under
  // the empty label.
  const std::map<std::string, std::int64_t> difficultyCounts{{"Easy", 1}, {"Medium", 1}, {"Hard", 1}, {"Legendary", 1}, {"", 1}};
  for (const auto& [label, count] : difficultyCounts)
    EXPECT_EQ(ProblemCatalogFilters::difficultyCount(problems, label), count) << label;
  // The list label is counted, not the badge: walk adds to Correct and leaves Flawless at 0. The
  // others add up to the five problems.
  const std::map<std::string, std::int64_t> progressCounts{
      {"Not viewed", 2}, {"Opened", 1}, {"Attempted", 0}, {"Correct", 1}, {"Complete", 1}, {"Flawless", 0}};
  for (const auto& [label, count] : progressCounts)
    EXPECT_EQ(ProblemCatalogFilters::progressCount(problems, label, lookup), count) << label;
}

// A full group would filter like an empty one, so completing it clears the set and "All" lights up
// again. Difficulty has three chips and progress five, hence the third and the fifth toggle empty
// their sets.
TEST_F(ProblemCatalogFiltersTest, SelectingEveryChipOfAGroupSelectsNone) {
  EXPECT_TRUE(filters.difficultySelected("All"));
  filters.toggleDifficulty("Easy");
  filters.toggleDifficulty("Medium");
  EXPECT_FALSE(filters.difficultySelected("All"));
  EXPECT_TRUE(filters.difficultySelected("Medium"));
  filters.toggleDifficulty("Hard");
  EXPECT_TRUE(filters.difficulties.empty());
  EXPECT_TRUE(filters.difficultySelected("All"));
  // A second toggle of the same chip takes it out again.
  filters.toggleDifficulty("Hard");
  filters.toggleDifficulty("Hard");
  EXPECT_TRUE(filters.difficulties.empty());
  filters.toggleDifficulty("Hard");
  filters.clearDifficulties();
  EXPECT_TRUE(filters.difficultySelected("All"));

  for (const char* label : {"Not viewed", "Opened", "Attempted", "Correct"}) filters.toggleProgress(label);
  EXPECT_EQ(filters.selectedProgress.size(), 4u);
  EXPECT_FALSE(filters.progressSelected("All"));
  filters.toggleProgress("Complete");
  EXPECT_TRUE(filters.selectedProgress.empty());
  EXPECT_TRUE(filters.progressSelected("All"));
  // Toggling "All" clears the group rather than adding a label to it.
  filters.toggleProgress("Opened");
  filters.toggleProgress("All");
  EXPECT_TRUE(filters.selectedProgress.empty());

  filters.topicFilter = "Random walks";
  filters.search = "x";
  filters.category = "Expected value";
  filters.toggleDifficulty("Easy");
  filters.toggleProgress("Opened");
  filters.resetFilters();
  EXPECT_EQ(visibleSlugs().size(), problems.size());
  EXPECT_EQ(filters.category, "All");
  EXPECT_TRUE(filters.topicFilter.empty());
}

// Hands out the given 64-bit values, least significant byte first.
ProblemCatalogFilters::RandomBytes values(std::vector<std::uint64_t> draws, int& used) {
  // The counter is captured by reference, so the caller's variable has to outlive the returned
  // function.
  return [draws = std::move(draws), &used](std::size_t count) {
    EXPECT_EQ(count, 8u);
    // One draw more than scripted makes at() throw, which fails the test instead of inventing a
    // value.
    const std::uint64_t value = draws.at(std::size_t(used++));
    std::vector<std::uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i) bytes[std::size_t(i)] = std::uint8_t(value >> (8 * i));
    return bytes;
  };
}

// The draw is multiplied by the count, and the upper 64 bits of the product are the index. A low
// part under 2^64 mod count is drawn again, since keeping it would favour some indexes.
TEST_F(ProblemCatalogFiltersTest, TheRandomPickIsUniformOverTheVisibleProblems) {
  constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  // top / 3 + 1 is the smallest draw for index 1: times 3 it gives 2^64 + 2, so the high part is 1
  // and the low part 2 is kept. The largest draw lands on the last index, as 5 × top has the high
  // part 4.
  const struct {
    std::size_t count;
    std::vector<std::uint64_t> draws;
    std::size_t index;
    int used;
  } cases[] = {
      {1, {12345}, 0, 1},
      {3, {0, top}, 2, 2},  // 0 × 3 has the low part 0, in the biased band [0, 2^64 mod 3): drawn again
      {3, {1}, 0, 1},       // the low part 3 is kept
      {3, {top / 3 + 1}, 1, 1},
      {5, {top}, 4, 1},
  };
  for (const auto& c : cases) {
    int used = 0;
    EXPECT_EQ(ProblemCatalogFilters::uniformIndex(c.count, values(c.draws, used)), c.index) << c.count;
    EXPECT_EQ(used, c.used);
  }

  filters.search = "walk";
  int used = 0;
  EXPECT_EQ(filters.pickRandomProblem(problems, lookup, values({top}, used))->slug, "walk");
  filters.search = "nothing";
  // No draws are scripted here, so this also proves that an empty list returns before asking for
  // randomness.
  EXPECT_FALSE(filters.pickRandomProblem(problems, lookup, values({}, used)));
  filters.search.clear();
  // A null source is accepted and a problem is still picked, so callers need not supply one.
  EXPECT_TRUE(filters.pickRandomProblem(problems, lookup, nullptr));
}

}  // namespace
}  // namespace learning_presentation_tests
