/*
 * Checks that the Explore records decode from JSON and encode back to exactly the expected text.
 * The sample texts are nested: a problem sits inside the daily record, both sit inside the
 * snapshot, and the topic page reuses the problem. Tests derive variants by replacing one piece of
 * a sample, so a change to a sample reaches every test that edits it. Because results are compared
 * as text, member order and left-out members are part of what is checked.
 */
#include "Learning/ExploreUIFixture.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EngineJSON.hpp"

namespace zelvora::explore_records_tests {
namespace {

// These constants are built from one another and are initialized in the order written, so each
// must stay below the ones it uses.
const std::string problem =
    R"({"uuid":"u1","slug":"ruin","problemNumber":"12","title":"Ruin","category":"Walks","difficulty":"Easy"})";
const std::string daily = R"({"dateUtc":"2026-01-04","resetsAtUtc":"2026-01-05T00:00:00Z","helperText":"",)"
                          R"("source":"schedule","empty":false,"problem":)" + problem +
                          R"(,"completedToday":true,"currentStreak":3,"longestStreak":7})";
const std::string snapshot = R"({"daily":)" + daily + R"(,"trending":[)" + problem +
                             R"(],"topics":[{"slug":"walks","name":"Walks","liveProblemCount":4}],)"
                             R"("meta":{"todayUtc":"2026-01-04","dailyProblemUuid":"u1","historyCount":9,"trendingMode":"views"}})";
const std::string page = R"({"topic":{"slug":"walks","name":"Walks","liveProblemCount":4},)"
                         R"("reference":{"sections":[{"referenceKey":"k1","title":"Hitting"}]},"problems":[)" + problem + "]}";

// Changes only the first occurrence. The piece must be present: otherwise find returns npos and
// replace throws std::out_of_range, so a sample that no longer matches cannot pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(ExploreRecords, DecodeAndWriteBackInTableOrder) {
  const ExploreUIFixture fixture = ExploreUIFixture::decode(R"({"explore":)" + snapshot + R"(,"topics":[)" + page + "]}");
  // This compares text, so the samples have to keep the encoder's member order and its compact
  // form.
  EXPECT_EQ(RecordJSON::encode(fixture.explore), snapshot);
  ASSERT_EQ(fixture.topics.size(), 1u);
  EXPECT_EQ(RecordJSON::encode(fixture.topics[0]), page);
  EXPECT_EQ(fixture.topics[0].id(), "walks");
  EXPECT_EQ(fixture.explore.daily.currentStreak, 3);
  EXPECT_EQ(fixture.explore.trending[0].id(), "u1");
  // The two snapshots were decoded separately, one inside the fixture and one alone; equal content
  // must give equal hashes.
  EXPECT_EQ(fixture.explore.hashValue(), RecordJSON::decode<ExploreSnapshot>(snapshot).hashValue());
}

TEST(ExploreRecords, PersonalFieldsAreOptionalAndAbsentOnesAreNotWritten) {
  // This is the tail of the daily sample, closing brace included. The loop swaps it for a bare
  // brace, where the members are absent, and for explicit nulls; both must read as nothing and be
  // written back without the members.
  const std::string withPersonal = R"(,"problem":)" + problem + R"(,"completedToday":true,"currentStreak":3,"longestStreak":7})";
  for (const std::string& rest : {std::string("}"),
                                  std::string(R"(,"problem":null,"completedToday":null,"currentStreak":null,"longestStreak":null})")}) {
    const auto read = RecordJSON::decode<ExploreDaily>(replaced(daily, withPersonal, rest));
    EXPECT_EQ(read.problem, std::nullopt);
    EXPECT_EQ(read.completedToday, std::nullopt);
    EXPECT_EQ(read.longestStreak, std::nullopt);
    EXPECT_EQ(RecordJSON::encode(read), replaced(daily, withPersonal, "}"));
  }
  // Empty together with a problem is kept as sent.
  EXPECT_TRUE(RecordJSON::decode<ExploreDaily>(replaced(daily, R"("empty":false)", R"("empty":true)")).problem);
}

TEST(ExploreRecords, AnyMissingOrMistypedRequiredValueFailsTheWholeAnswer) {
  // Each pair breaks one spot: two drop a required member, the others put in a number for a text,
  // a fraction for an integer, a null for a boolean and a stray number in an array. A single bad
  // element fails the whole decode instead of being skipped.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {R"("helperText":"",)", ""},
           {R"(,"trendingMode":"views")", ""},
           {R"("problemNumber":"12")", R"("problemNumber":12)"},
           {R"("historyCount":9)", R"("historyCount":9.5)"},
           {R"("empty":false)", R"("empty":null)"},
           {R"("trending":[{)", R"("trending":[1,{)"},
       }) {
    SCOPED_TRACE(to);
    EXPECT_THROW(RecordJSON::decode<ExploreSnapshot>(replaced(snapshot, from, to)), EngineJSON::DecodingError);
  }
  // Empty lists are valid, and the unknown member "extra" is ignored.
  const auto empty = RecordJSON::decode<ExploreTopicPage>(
      R"({"topic":{"slug":"s","name":"S","liveProblemCount":0},"reference":{"sections":[]},"problems":[],"extra":1})");
  EXPECT_TRUE(empty.reference.sections.empty());
  EXPECT_TRUE(empty.problems.empty());
}

} // namespace
} // namespace zelvora::explore_records_tests
