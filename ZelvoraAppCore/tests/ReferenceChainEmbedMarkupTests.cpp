/*
 * Checks how a saved-chain directive such as [[chain:Walk;width=300]] is validated and how it is
 * lifted out of parsed Markdown. The first test feeds directive bodies straight to parseDirective,
 * from a table and then from seeded random text. The second parses whole Markdown first, then runs
 * expand and containsChainEmbed on the same blocks, comparing the tree in the text form that
 * contentText prints.
 */
#include "Learning/ReferenceChainEmbedMarkup.hpp"

#include <gtest/gtest.h>

#include <random>

#include "Learning/ReferenceMarkdownParser.hpp"
#include "support/ContentNodeText.hpp"

namespace zelvora::reference_chain_embed_markup_tests {
namespace {

TEST(ReferenceChainEmbedMarkup, ValidatesDirectives) {
  const std::string width = "Saved-chain width must be an integer from 1 through 900.";
  const std::string probabilities = "Saved-chain probabilities must be fraction, decimal, or hide.";
  struct Case {
    std::string body;
    ReferenceSavedChainDirective expected;
  };
  // A failed directive keeps its name but falls back to hide and no width, even when an earlier
  // parameter was valid. The first error wins: in "color=red width=0" the unknown key is reported,
  // not the bad width. Just the first semicolon separates, so "width=300;probabilities=fraction"
  // is one invalid parameter.
  const Case cases[] = {
      {"Random walk", {"Random walk", "hide", std::nullopt, std::nullopt}},
      {"  Random walk ; width=640 ", {"Random walk", "hide", 640, std::nullopt}},
      {"Walk;", {"Walk", "hide", std::nullopt, "At least one saved-chain parameter is required after the semicolon."}},
      {";width=5", {"", "hide", std::nullopt, "A saved-chain name is required."}},
      {"  ", {"", "hide", std::nullopt, "A saved-chain name is required."}},
      {"Walk;Probabilities=FRACTION", {"Walk", "fraction", std::nullopt, std::nullopt}},
      {"Walk;probabilities=decimal\twidth=480", {"Walk", "decimal", 480, std::nullopt}},
      {"Walk;probabilities=percent", {"Walk", "hide", std::nullopt, probabilities}},
      {"Walk;width=900", {"Walk", "hide", 900, std::nullopt}},
      {"Walk;width=007", {"Walk", "hide", 7, std::nullopt}},
      {"Walk;width=0", {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=901", {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=+5", {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=5.0", {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=" + std::string(20, '9'), {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=\u0665", {"Walk", "hide", std::nullopt, width}},
      {"Walk;width=300;probabilities=fraction",
       {"Walk", "hide", std::nullopt, "Invalid saved-chain parameter: width=300;probabilities=fraction"}},
      {"Walk;Width=1 width=2", {"Walk", "hide", std::nullopt, "Duplicate saved-chain parameter: width"}},
      {"Walk;color=red width=0", {"Walk", "hide", std::nullopt, "Unknown saved-chain parameter: color"}},
      {"Walk;probabilities=bad width=0", {"Walk", "hide", std::nullopt, probabilities}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReferenceChainEmbedMarkup::parseDirective(c.body), c.expected) << c.body;

  std::mt19937 random(45124);
  // The pieces mix separators, keys, values and a no-break space, so that joining them yields
  // near-valid bodies more often than random bytes would.
  const std::string pieces[] = {"Walk", ";", " ", "=", "width", "probabilities", "fraction", "Hide", "9", "0", "\n", "\u00a0"};
  for (int round = 0; round < 1000; ++round) {
    std::string body;
    for (int k = static_cast<int>(random() % 12); k > 0; --k) body += pieces[random() % std::size(pieces)];
    const auto directive = ReferenceChainEmbedMarkup::parseDirective(body);
    // Whatever the text, an error must come with the default display and no width, and a success
    // with a name and a width that is absent or within 1 to 900.
    if (directive.error) {
      EXPECT_EQ(directive.probabilityDisplay, "hide") << body;
      EXPECT_FALSE(directive.width) << body;
    } else {
      EXPECT_FALSE(directive.name.empty()) << body;
      EXPECT_TRUE(!directive.width || (*directive.width >= 1 && *directive.width <= 900)) << body;
    }
  }
}

TEST(ReferenceChainEmbedMarkup, MovesDirectivesOutOfTopLevelParagraphs) {
  struct Case {
    std::string markdown;
    std::string expanded;
    bool contains;
  };
  // An embed splits its paragraph, and formatting is reopened on both sides, as the strong case
  // shows. A lone space between two embeds yields no paragraph, but a space beside math is kept.
  // Inside an aside the directive stays text under expand while containsChainEmbed still reports
  // it; inside a list item it is not reported.
  const Case cases[] = {
      {"See [[chain:Walk;width=300]] below.",
       R"~(paragraph("See "), chainEmbed="Walk;width=300", paragraph(" below."))~", true},
      {"[[chain:A]] [[chain:B]]", R"~(chainEmbed="A", chainEmbed="B")~", true},
      {"$x$ [[chain:A]]", R"~(paragraph(math("x"), " "), chainEmbed="A")~", true},
      {"**x [[chain:A]] y**", R"~(paragraph(strong("x ")), chainEmbed="A", paragraph(strong(" y")))~", true},
      {"[[CHAIN:A]]", R"~(chainEmbed="A")~", true},
      {"[[chain:]] [[chain:a]b]]", R"~(paragraph("[[chain:]] [[chain:a]b]]"))~", false},
      {"[aside]\n[[chain:A]]\n[/aside]", R"~(styled@aside(paragraph("[[chain:A]]")))~", true},
      {"- [[chain:A]]", R"~(list[ordered=false](listItem("[[chain:A]]")))~", false},
  };
  for (const auto& c : cases) {
    const auto blocks = ReferenceMarkdownParser::parse(c.markdown);
    EXPECT_EQ(contentText(ReferenceChainEmbedMarkup::expand(blocks)), c.expanded) << c.markdown;
    EXPECT_EQ(ReferenceChainEmbedMarkup::containsChainEmbed(blocks), c.contains) << c.markdown;
  }
}

} // namespace
} // namespace zelvora::reference_chain_embed_markup_tests
