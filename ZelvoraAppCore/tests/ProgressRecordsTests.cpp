/*
 * Checks the records behind a learner's progress and the numbered grid drawn from them. The first
 * tests cover how a progress record derives its outcome and list word, how local and server copies
 * merge, and how answers are judged as graded. The grid tests join catalogue entries with attempts
 * by slug, turn number texts into cell positions, fill the gaps and cut the result into blocks.
 * Small builders supply records in which only the fields under test are set.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Account/AccountProblemGrid.hpp"
#include "Account/PracticeEvent.hpp"
#include "Account/ProblemAnswerResult.hpp"
#include "Account/ProblemsProgress.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora::progress_records_tests {
namespace {

using Status = AccountProblemGrid::Status;

// An empty timestamp means the event has not happened, so progress("t") is opened but not solved.
ProblemProgressRecord progress(std::string openedAt, std::string correctAt = "") {
  ProblemProgressRecord record;
  record.openedAt = std::move(openedAt);
  record.correctAt = std::move(correctAt);
  return record;
}

TEST(ProgressRecords, OutcomeAndListWords) {
  ProblemProgressRecord strategy;
  strategy.strategyCompletedAt = "t";
  ProblemProgressRecord solvedWithSolution = progress("t", "t");
  solvedWithSolution.solutionRevealed = true;
  ProblemProgressRecord unsolvedWithSolution = progress("");
  unsolvedWithSolution.solutionRevealed = true;
  ProblemProgressRecord counted;
  counted.attemptCount = 3;
  ProblemProgressRecord hinted = progress("t", "t");
  hinted.hintsRevealed = 1;
  ProblemProgressRecord wrong = progress("t");
  wrong.wrongSubmissions = 1;
  // The outcome and the list word are derived separately and may disagree: a finished strategy
  // that was never opened is strategy_complete yet "new". For proof_strategy a correctAt has no
  // effect. A revealed solution does not spoil a solved problem, but a revealed hint makes it
  // assisted. The word "attempted" comes from wrongSubmissions; an attemptCount of 3 alone leaves
  // the record "new".
  const struct {
    ProblemProgressRecord record;
    std::string answerType;
    std::string outcome;
    std::string listProgress;
  } cases[] = {
      {strategy, "proof_strategy", "strategy_complete", "new"},
      {progress("t"), "proof_strategy", "strategy_opened", "viewed"},
      {progress("t", "t"), "proof_strategy", "strategy_opened", "viewed"},
      {progress("t", "t"), "number", "flawless", "solved"},
      {solvedWithSolution, "number", "flawless", "solved"},
      {hinted, "number", "assisted", "solved"},
      {unsolvedWithSolution, "number", "reviewed", "new"},
      {counted, "number", "unsolved", "new"},
      {wrong, "number", "in_progress", "attempted"},
      {progress("t"), "number", "in_progress", "viewed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome + " " + c.listProgress);
    EXPECT_EQ(c.record.outcome(c.answerType), c.outcome);
    // refreshListProgress writes into the record, unlike outcome, so it works on a copy of the
    // const table row.
    ProblemProgressRecord refreshed = c.record;
    refreshed.refreshListProgress(c.answerType);
    EXPECT_EQ(refreshed.listProgress, c.listProgress);
  }
}

TEST(ProgressRecords, MergingKeepsTheLargerCountsAndTheServiceMarks) {
  ProblemProgressRecord local = progress("2025-01-01T00:00:00Z");
  local.strategyCompletedAt = "2025-01-02T00:00:00Z";
  local.hintsRevealed = 5;
  local.attemptCount = 2;
  local.lastEventAt = "2025-01-03T00:00:00Z";
  local.topicsShown = true;
  local.firstCorrectMinutes = 4;
  ProblemProgressRecord server;
  server.listProgress = "viewed";
  server.hintsRevealed = 2;
  server.attemptCount = 5;
  server.lastEventAt = "2025-01-02T00:00:00Z";
  // The server decides listProgress and strategyCompletedAt, even when its value is empty, so the
  // local completion mark is lost here. Its empty openedAt, by contrast, does not erase the local
  // one. Each count takes the larger side: hints 5 over 2, attempts 5 over 2. The local
  // lastEventAt is the newer one and stays.
  const ProblemProgressRecord merged = local.merged(server);
  EXPECT_EQ(merged.listProgress, "viewed");
  EXPECT_EQ(merged.openedAt, "2025-01-01T00:00:00Z");
  EXPECT_EQ(merged.strategyCompletedAt, "");
  EXPECT_EQ(merged.hintsRevealed, 5);
  EXPECT_EQ(merged.attemptCount, 5);
  EXPECT_EQ(merged.lastEventAt, "2025-01-03T00:00:00Z");
  EXPECT_TRUE(merged.topicsShown);
  EXPECT_EQ(merged.firstCorrectMinutes, 4);
}

TEST(ProgressRecords, AnswersDecodeStrictlyAndGradingFollowsTheVerdicts) {
  // The text stops before the record's closing brace so that a further field can be appended. It
  // has no firstCorrectMinutes, yet the decoded record equals a default one, so that key may be
  // absent.
  const std::string record =
      R"({"listProgress":"new","openedAt":"","lastEventAt":"","attemptCount":0,"wrongSubmissions":0,"hintsRevealed":0,)"
      R"("topicsShown":false,"answerRevealed":false,"solutionRevealed":false,"solutionLinesRevealed":0,"correctAt":"")";
  const auto decoded =
      RecordJSON::decode<ProblemsProgress>(R"({"username":"ada","bySlug":{"a":)" + record + R"(,"strategyCompletedAt":""}}})");
  EXPECT_EQ(decoded.bySlug.at("a"), ProblemProgressRecord());
  EXPECT_THROW(RecordJSON::decode<ProblemsProgress>(R"({"username":"ada","bySlug":{"a":)" + record + "}}"),
               EngineJSON::DecodingError);

  // An error matters only when no verdict is given: with correct true the answer is graded despite
  // its error, while a null valid counts as absent and leaves the error to decide. When both
  // verdicts are present, valid outranks correct, as the last row shows.
  const struct {
    std::string json;
    bool graded;
  } results[] = {
      {R"({"uuid":"u"})", true},
      {R"({"uuid":"u","correct":false,"valid":false})", false},
      {R"({"uuid":"u","correct":true,"error":"e"})", true},
      {R"({"uuid":"u","valid":null,"error":"e"})", false},
      {R"({"uuid":"u","valid":true,"correct":false})", true},
  };
  for (const auto& c : results) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(RecordJSON::decode<ProblemAnswerResult>(c.json).isGraded(), c.graded);
  }

  // The text names use underscores and must match exactly. They cannot be worked out from the
  // enumerators, as proofIncomplete shows.
  EXPECT_EQ(practiceEventNamed("hint_revealed"), PracticeEvent::hintRevealed);
  EXPECT_EQ(practiceEventNamed("hint-revealed"), std::nullopt);
  EXPECT_EQ(rawValue(PracticeEvent::proofIncomplete), "proof_strategy_mark_incomplete");
}

ProblemCatalogEntry entry(std::string number, std::string slug, std::string title = "T", std::string difficulty = "D") {
  // Braced initialisers are evaluated from left to right, so the id is built from slug before slug
  // is moved from. Swapping these two would build the id from a moved-from string.
  return {"u-" + slug, std::move(slug), std::move(number), std::move(title), "C", std::move(difficulty), "", "number",
          {}, {}, "live"};
}

// Leaving attempted unset is different from passing false, so both extra arguments are optional.
AccountProblemAttempt attempt(std::string slug, std::string outcome, std::optional<bool> attempted = std::nullopt,
                              std::optional<std::int64_t> attemptCount = std::nullopt) {
  AccountProblemAttempt made;
  made.slug = std::move(slug);
  made.outcome = std::move(outcome);
  made.attempted = attempted;
  made.attemptCount = attemptCount;
  return made;
}

TEST(AccountProblemGrid, NumbersTheCatalogueAndFillsGaps) {
  // Four entries give three cells: 3, the gap at 4, and 5. The grid starts at the lowest number,
  // not at 1. Of two entries numbered 3 the first wins, and "x" is dropped because it is no
  // number. Slugs and outcomes are trimmed, and the outcome is also matched without regard to
  // case.
  const auto cells = AccountProblemGrid::cells({entry("5", "e"), entry(" 3\n", "c"), entry("3", "dup"), entry("x", "x")},
                                               {attempt(" c ", "FLAWLESS\n")});
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].problemNumber, 3);
  EXPECT_EQ(cells[0].problem->slug, "c");
  EXPECT_EQ(cells[0].status, Status::flawless);
  EXPECT_TRUE(cells[1].isGap());
  EXPECT_EQ(cells[1].title(), "Unknown problem");
  EXPECT_EQ(cells[1].difficulty(), "Unknown");
  EXPECT_EQ(cells[1].status, Status::notViewed);
  EXPECT_EQ(cells[1].firstSolvedAt, std::nullopt);
  EXPECT_EQ(cells[2].problemNumber, 5);
  EXPECT_EQ(cells[2].status, Status::notViewed);

  // Fractions are cut towards zero, so 7.9 lands on 7, and exponents are read, so 0.7e1 is 7 as
  // well.
  for (const std::string text : {"7", " 7 ", "7.9", "0.7e1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(AccountProblemGrid::cells({entry(text, "a")}, {}).front().problemNumber, 7);
  }
  // The whole text must be a number that is at least 1 once cut: 0.5 becomes 0 and is refused.
  // 1e400 exceeds a double, and the last text is 2^63, one above the largest signed 64-bit
  // integer.
  for (const std::string text : {"0", "0.5", "-3", "", "abc", "7a", "1e400", "nan", "9223372036854775808"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(AccountProblemGrid::cells({entry(text, "a")}, {}).empty());
  }
  EXPECT_EQ(AccountProblemGrid::cells({entry("1e1", "a")}, {}).front().problemNumber, 10);
}

TEST(AccountProblemGrid, AFarNumberCannotAskForAnEnormousGrid) {
  // Gap filling makes the cost depend on the span, not on the number of entries. From 2 to 100001
  // is exactly 100,000 cells, which is allowed; 100002 would need one more, so that entry is left
  // out and a single cell remains.
  const auto cells = AccountProblemGrid::cells({entry("2", "a"), entry("1e18", "far"), entry("100001", "edge")}, {});
  ASSERT_EQ(cells.size(), 100'000u);
  EXPECT_EQ(cells.back().problemNumber, 100'001);
  EXPECT_EQ(cells.back().problem->slug, "edge");
  EXPECT_EQ(AccountProblemGrid::cells({entry("2", "a"), entry("100002", "over")}, {}).size(), 1u);
}

TEST(AccountProblemGrid, StatusTitlesAndBlocks) {
  // Only known outcome words settle the status, and "correct" is not one of them. For other words,
  // attempted being true or an attemptCount above zero gives attempted, and anything else gives
  // opened.
  const struct {
    AccountProblemAttempt attempt;
    Status status;
  } cases[] = {
      {attempt("a", " Strategy_Complete"), Status::complete},
      {attempt("a", "Reviewed"), Status::correct},
      {attempt("a", "assisted"), Status::correct},
      {attempt("a", "correct", true), Status::attempted},
      {attempt("a", "correct", false, 0), Status::opened},
      {attempt("a", "correct"), Status::opened},
      {attempt("a", "", false, 2), Status::attempted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attempt.outcome);
    EXPECT_EQ(AccountProblemGrid::status(c.attempt), c.status);
  }
  EXPECT_EQ(AccountProblemGrid::status(std::nullopt), Status::notViewed);
  // The last attempt of a slug wins; slugs differing in case do not match.
  AccountProblemAttempt later = attempt("a", "flawless");
  later.firstSolvedAt = "2025-01-01T00:00:00Z";
  const auto matched = AccountProblemGrid::cells({entry("1", "a"), entry("2", "B")},
                                                 {attempt("a", "assisted"), later, attempt("b", "flawless")});
  EXPECT_EQ(matched[0].status, Status::flawless);
  EXPECT_EQ(matched[0].firstSolvedAt, "2025-01-01T00:00:00Z");
  EXPECT_EQ(matched[1].status, Status::notViewed);

  // A blank title falls back to the trimmed slug, and only when that is blank too to the fixed
  // text.
  EXPECT_EQ(AccountProblemGrid::cells({entry("1", " s ", " \n")}, {}).front().title(), "s");
  EXPECT_EQ(AccountProblemGrid::cells({entry("1", " ", "")}, {}).front().title(), "Unknown problem");
  // Unlike outcome words, status names are matched with their case.
  EXPECT_EQ(AccountProblemGrid::statusNamed("notViewed"), Status::notViewed);
  EXPECT_EQ(AccountProblemGrid::statusNamed("NotViewed"), std::nullopt);
  EXPECT_EQ(AccountProblemGrid::label(Status::notViewed), "Not viewed");

  // Numbers 11 to 260 make 250 cells. Blocks count from the first cell, not from round numbers, so
  // they start at 11, 111 and 211, and a block's id is its first problem number.
  const auto grid = AccountProblemGrid::cells({entry("11", "first"), entry("260", "last")}, {});
  const auto blocks = AccountProblemGrid::blocks(grid);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].cells.size(), 100u);
  EXPECT_EQ(blocks[1].cells.size(), 100u);
  EXPECT_EQ(blocks[2].cells.size(), 50u);
  EXPECT_EQ(blocks[2].id(), 211);
  // Exactly 100 cells fill one block without leaving an empty second one.
  EXPECT_EQ(AccountProblemGrid::blocks(std::vector(grid.begin(), grid.begin() + 100)).size(), 1u);
  EXPECT_TRUE(AccountProblemGrid::blocks({}).empty());
  AccountProblemGrid::Cell changed = grid[0];
  changed.strategyCompletedAt = "t";
  EXPECT_NE(changed, grid[0]);
}

} // namespace
} // namespace zelvora::progress_records_tests
