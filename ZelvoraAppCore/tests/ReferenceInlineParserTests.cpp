/*
 * Exercises the inline parser, which turns one run of text into nodes for math, terms, links, code
 * and emphasis. The second argument of parse selects plain mode, where several rich constructs
 * keep their source text. Separate tests cover the math splitter and the slug check on their own.
 * The last test uses random, long and unbalanced input to show that parsing returns without
 * throwing.
 */
#include "Learning/ReferenceInlineParser.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/ContentNodeText.hpp"

namespace zelvora::reference_inline_parser_tests {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(ReferenceInlineParser, ReadsTheDialect) {
  // Failed constructs end in different ways. An unclosed \term or a bad \termlink slug becomes a
  // literal node, an unclosed \math or ** stays text, and a link with an unsupported target keeps
  // just its label. A backslash does not stop a star from opening emphasis but does stop it from
  // closing. Inline math turns * into \cdot, display math leaves it, and a line break keeps a
  // dollar pair from matching.
  const Case cases[] = {
      {"", ""},
      {"a\nb", R"~("a", br, "b")~"},
      {"a\n", R"~("a", br)~"},
      {"costs \\$5", R"~("costs ", "$", "5")~"},
      {"`x`", R"~(code("x"))~"},
      {"``", "code"},
      {"`x", R"~("`x")~"},
      {"\\term{Markov chain}", R"~(term("Markov chain"))~"},
      {"\\termlink{the $\\pi$ vector}{stationary-distribution}",
       R"~(term</reference/stationary-distribution>("the ", math("\pi"), " vector"))~"},
      {"\\termlink{x}{Two Words}", R"~(literal("\termlink{x}{Two Words}"))~"},
      {"\\termlink{x}{" + std::string(81, 'a') + "}", "literal(\"\\termlink{x}{" + std::string(81, 'a') + "}\")"},
      {"\\termlink{x} more", R"~(literal("\termlink{x}"), " more")~"},
      {"\\termlink{x}{y", R"~(literal("\termlink{x}{y"))~"},
      {"see \\term{x", R"~("see ", literal("\term{x"))~"},
      {"\\term{a{b}c}", R"~(term("a{b}c"))~"},
      {"\\term{*x*}", R"~(term("*x*"))~"},
      {"$x$", R"~(math("x"))~"},
      {"$$x$$", R"~(dmath("x"))~"},
      {"\\[x\\]", R"~(dmath("x"))~"},
      {"$5", R"~("$5")~"},
      {"a $b$ c", R"~("a ", math("b"), " c")~"},
      {"$a*b$", R"~(math("a\cdot b"))~"},
      {"$$a*b$$", R"~(dmath("a*b"))~"},
      {"\\math{x}", R"~(math("x"))~"},
      {"\\math{x", R"~("\math{x")~"},
      {"$\\termlink{a}{b}$", R"~(literal("$\termlink{a}{b}$"))~"},
      {"**b**", R"~(strong("b"))~"},
      {"***x***", R"~(strong(emphasis("x")))~"},
      {"++u++", R"~(underline("u"))~"},
      {"**b", R"~("**b")~"},
      {"*a*", R"~(emphasis("a"))~"},
      {"\\*a*", R"~("\", emphasis("a"))~"},
      {"*a\\*", R"~("*a\*")~"},
      {"[Notes](/reference/notes)", R"~(link</reference/notes>("Notes"))~"},
      {"[x]( /a )", R"~(link</a>("x"))~"},
      {"[*x*](HTTPS://e.org)", R"~(link<HTTPS://e.org>(emphasis("x")))~"},
      {"[x](notes)", R"~("x")~"},
      {"[](/a)", R"~("[](/a)")~"},
      {"[x]()", R"~("[x]()")~"},
      {"\\(a", R"~("\(a")~"},
      {"$a\nb$", R"~("$a", br, "b$")~"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentText(ReferenceInlineParser::parse(c.input, false)), c.expected) << c.input;
}

TEST(ReferenceInlineParser, PlainModeKeepsSourceOfRichConstructs) {
  // Code, strong, links and both backslash math forms keep their source here, while dollar math,
  // single-star emphasis and \term are still parsed. Code comes back as ordinary text, the others
  // as literal nodes.
  const Case cases[] = {
      {"`x`", R"~("`x`")~"},
      {"**b**", R"~(literal("**b**"))~"},
      {"[x](/a)", R"~(literal("[x](/a)"))~"},
      {"\\(x\\)", R"~(literal("\(x\)"))~"},
      {"\\[x\\]", R"~(literal("\[x\]"))~"},
      {"$x$ *e*", R"~(math("x"), " ", emphasis("e"))~"},
      {"\\term{t}", R"~(term("t"))~"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentText(ReferenceInlineParser::parse(c.input, true)), c.expected) << c.input;
}

TEST(ReferenceInlineParser, MathSplitterHonoursEscapesAndCharacters) {
  // Unlike parse, the splitter leaves the backslash of an escaped dollar in the text. Delimiters
  // with nothing between them, as in "$$", stay text.
  const Case cases[] = {
      {"a \\$b$ c", R"~("a \$b$ c")~"},
      {"$a\\$b$", R"~(math("a\$b"))~"},
      {"\\(x\\) and \\[y\\]", R"~(math("x"), " and ", dmath("y"))~"},
      {"$$", R"~("$$")~"},
      {"$$$", R"~("$$$")~"},
      {"$e\u0301$", "math(\"e\u0301\")"},
      {"$\u0301x$", "\"$\u0301x$\""},  // the combining mark makes "$" another character
  };
  for (const auto& c : cases) EXPECT_EQ(contentText(ReferenceInlineParser::mathSegments(c.input)), c.expected) << c.input;
}

TEST(ReferenceInlineParser, SlugTest) {
  EXPECT_TRUE(ReferenceInlineParser::isSlug("stationary-distribution"));
  EXPECT_TRUE(ReferenceInlineParser::isSlug(std::string(80, 'a')));
  // Length is limited to 80, so 80 letters pass and 81 fail. Hyphens may stand singly between
  // other characters, but not at an end or doubled.
  for (const std::string& bad : std::vector<std::string>{"", "-a", "a-", "a--b", "A", "a b", "\u00e9", std::string(81, 'a')})
    EXPECT_FALSE(ReferenceInlineParser::isSlug(bad)) << bad;
}

TEST(ReferenceInlineParser, SurvivesRandomAndDeeplyNestedText) {
  std::mt19937 random(45102);
  const std::string alphabet[] = {"*", "**", "+", "$", "\\", "{", "}", "[", "]", "(", ")", "`", "a", " ",
                                  "\n", "\\term{", "\\termlink{", "\\math{", "\\(", "\\)", "e\u0301"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += alphabet[random() % std::size(alphabet)];
    // The parity of the round alternates between plain and full mode, so both see about a thousand
    // random texts.
    EXPECT_NO_THROW(ReferenceInlineParser::parse(text, round % 2 == 0)) << text;
  }
  std::string nested;
  // Stars keep opening while escaped ones refuse to close, giving 120000 characters of unresolved
  // emphasis. A parser that recursed per opener could exhaust the stack here.
  for (int k = 0; k < 20000; ++k) nested += "*a**\\*";
  EXPECT_NO_THROW(ReferenceInlineParser::parse(nested, false));
  const auto stars = ReferenceInlineParser::parse(std::string(100000, '*'), false);
  // The count fits six stars per node: 16666 nodes use 99996 stars, and the four left over form
  // one more, an empty strong.
  ASSERT_EQ(stars.size(), 16667u);
  EXPECT_EQ(contentText(stars.back()), "strong");
}

} // namespace
} // namespace zelvora::reference_inline_parser_tests
