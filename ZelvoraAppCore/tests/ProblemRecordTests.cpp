/*
 * Checks problem records from JSON to display blocks, and the splitting of a solution into steps.
 * One shared JSON record is decoded, encoded again and read through its block accessors, then
 * damaged one key at a time to show that decoding is strict. The splitting tests run on plain
 * strings, followed by random fragments.
 */
#include "Learning/ProblemUIFixture.hpp"
#include "Learning/ProblemSolutionSteps.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/ContentNodeText.hpp"

namespace zelvora::problem_record_tests {
namespace {

const char* const recordJSON =
    R"({"uuid":"u1","slug":"gambler","problemNumber":"12","title":"Ruin","category":"  Hitting   times\n ",)"
    R"("difficulty":"Medium","bodyHtml":"<p>Find $p$.</p>","answerType":"number","topics":["walks"],)"
    R"("relatedSlugs":[],"editorialStatus":"live","hints":["Try $x=1$.",""],)"
    R"("solutionHtml":"First\n--- reveal ---\n<p>Second</p>"})";

TEST(ProblemRecord, DecodesAllThirteenKeysStrictly) {
  const ProblemUIFixture fixture = ProblemUIFixture::decode(std::string(R"({"problems":[)") + recordJSON + "]}");
  ASSERT_EQ(fixture.problems.size(), 1u);
  const ProblemRecord& record = fixture.problems[0];
  EXPECT_EQ(record.id(), "u1");
  // The encoded text must match byte for byte, which fixes the key order and shows that the uneven
  // spaces in category are stored as they came; collapseWhitespace tidies only what it returns.
  EXPECT_EQ(RecordJSON::encode(record), recordJSON);
  EXPECT_EQ(record.collapseWhitespace(), "Hitting times");
  EXPECT_EQ(contentText(record.bodyBlocks()), R"~(paragraph("Find ", math("p"), "."))~");
  ASSERT_EQ(record.hintBlocks().size(), 2u);
  EXPECT_EQ(contentText(record.hintBlocks()[0]), R"~(paragraph("Try ", math("x=1"), "."))~");
  // An empty hint still yields one empty paragraph, so the hint blocks keep the same positions as
  // the hints.
  EXPECT_EQ(contentText(record.hintBlocks()[1]), "paragraph");
  ASSERT_EQ(record.solutionStepBlocks().size(), 2u);
  EXPECT_EQ(contentText(record.solutionStepBlocks()[1]), R"~(paragraph("Second"))~");

  const std::string base(recordJSON);
  // Each pair must occur in recordJSON exactly as spelled here. Otherwise find returns npos and
  // replace throws out_of_range before decoding is tried, so edit both together.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {R"("hints":["Try $x=1$.",""],)", ""},
           {R"("problemNumber":"12")", R"("problemNumber":12)"},
           {R"("topics":["walks"])", R"("topics":null)"},
           {R"("topics":["walks"])", R"("topics":[1])"}}) {
    std::string broken = base;
    broken.replace(broken.find(from), from.size(), to);
    EXPECT_THROW(RecordJSON::decode<ProblemRecord>(broken), EngineJSON::DecodingError) << broken;
  }
  ProblemRecord spaces = record;
  spaces.category = "   ";
  EXPECT_EQ(spaces.collapseWhitespace(), "");
  EXPECT_NE(spaces, record);
}

TEST(ProblemSolutionSteps, CutsAtMarkersOrTopLevelBlocks) {
  struct Case {
    std::string html;
    std::vector<std::string> steps;
  };
  // Markers take priority, and without them the text is cut at top-level line breaks and paragraph
  // tags. A marker must fill its own line and uses up the newline after it, so a second marker
  // directly below has no newline left before it and remains text. Empty steps are dropped. Line
  // breaks inside a list or inside math do not cut, while an escaped dollar opens no math, so
  // "\$a" and "b$" come apart.
  const Case cases[] = {
      {" \n ", {}},
      {"First\n--- reveal ---\nSecond", {"First", "Second"}},
      {"--- reveal ---\nA\n--- reveal ---\n\n--- reveal ---\nB", {"A", "B"}},
      {"A\n--- reveal ---\n--- reveal ---\nB", {"A", "--- reveal ---\nB"}},
      {"A\r\n--- reveal ---\r\nB", {"A", "B"}},
      {"A --- reveal --- more\nB", {"A --- reveal --- more", "B"}},
      {"<p>a</p>\n<p>b</p>", {"<p>a</p>", "<p>b</p>"}},
      {"<p>a</p><p>b</p>", {"<p>a</p>", "<p>b</p>"}},
      {"One\nTwo", {"One", "Two"}},
      {"<ol>\n<li>a</li>\n<li>b</li>\n</ol>", {"<ol>\n<li>a</li>\n<li>b</li>\n</ol>"}},
      {"Text <b>bold</b> more", {"Text <b>bold</b> more"}},
      {"$$a\nb$$\nc", {"$$a\nb$$", "c"}},
      {"\\$a\nb$", {"\\$a", "b$"}},
      {"<br>\nx<img src=x>\ny<span/>\nz", {"<br>", "x<img src=x>", "y<span/>", "z"}},
      {"a<!-- note -->\nb\nc", {"a<!-- note -->\nb\nc"}},
      {"x<P class=\"a\">y", {"x", "<P class=\"a\">y"}},
      {"x</p><br/><p/>y", {"x</p><br/><p/>y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ProblemSolutionSteps::split(c.html), c.steps) << c.html;

  std::mt19937 random(45109);
  const std::string pieces[] = {"<p>", "</p>", "<", ">", "\n", "$", "$$", "\\", "\\[", "a", "--- reveal ---", "<!--"};
  for (int round = 0; round < 1000; ++round) {
    std::string html;
    for (int k = static_cast<int>(random() % 25); k > 0; --k) html += pieces[random() % std::size(pieces)];
    // Whatever the input, a step is never empty; the seed is fixed, so a failure repeats.
    for (const std::string& step : ProblemSolutionSteps::split(html)) EXPECT_FALSE(step.empty()) << html;
  }
}

} // namespace
} // namespace zelvora::problem_record_tests
