/*
 * Covers the block-level Markdown parser, from paragraphs, lists, tables and images to bracketed
 * callouts and math blocks. Most tests are tables of source text and expected tree, run through
 * expectBlocks and printed by contentText. The two rewriting helpers for LaTeX macros are also
 * called directly, since their output is a string and not a tree. A last test checks random text
 * and a long run of openers that are never closed.
 */
#include "Learning/ReferenceMarkdownParser.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/ContentNodeText.hpp"

namespace zelvora::reference_markdown_parser_tests {
namespace {

struct Case {
  std::string markdown;
  std::string expected;
};


// Taking the array by reference lets the compiler deduce its length, so a table can grow without a
// separate count.
template <std::size_t N>
void expectBlocks(const Case (&cases)[N]) {
  for (const auto& c : cases) EXPECT_EQ(contentText(ReferenceMarkdownParser::parse(c.markdown)), c.expected) << c.markdown;
}

TEST(ReferenceMarkdownParser, ReadsBlocksLineByLine) {
  // Headings come out one level deeper than written, so # gives 2 and ### gives 4, while four
  // hashes stay a paragraph. A list directly after a paragraph marks it tightListFollows; a blank
  // line between them does not. Changing the marker kind starts a new list. Table rules need three
  // dashes, and image widths must lie within 1 to 900, with 0300 read as 300. Two items with
  // \longrightarrow are split into aligned parts, but a single one is left whole.
  const Case cases[] = {
      {"", ""},
      {"\n  \n\t", ""},
      {"Alpha\nBeta", R"~(paragraph("Alpha", br, "Beta"))~"},
      {"Alpha\r\n\r\nBeta", R"~(paragraph("Alpha"), paragraph("Beta"))~"},
      {"Alpha\n- one\n* two", R"~(paragraph[tightListFollows=true]("Alpha"), list[ordered=false](listItem("one"), listItem("two")))~"},
      {"Alpha\n\n- one", R"~(paragraph("Alpha"), list[ordered=false](listItem("one")))~"},
      {"1. one\n- two", R"~(list[ordered=true](listItem("one")), list[ordered=false](listItem("two")))~"},
      {"# Title", R"~(heading#2("Title"))~"},
      {"### *T*", R"~(heading#4(emphasis("T")))~"},
      {"#### Title\n#Title", R"~(paragraph("#### Title", br, "#Title"))~"},
      {"| a | b |\n|---|:---:|\n| 1 | 2 |\nafter",
       R"~(table(tableRow(tableCell[header=true]("a"), tableCell[header=true]("b")), tableRow(tableCell[header=false]("1"), tableCell[header=false]("2"))), paragraph("after"))~"},
      {"| a | b |\n|--|--|", R"~(paragraph("| a | b |", br, "|--|--|"))~"},
      {"[[image:Plot.PNG width=900]]", R"~(image</assets/embeds/Plot.PNG>[alt= caption= filename=Plot.PNG width=900])~"},
      {"[[image:a.jpg width=0300 alt=\"A\" caption=\"C\"]]", R"~(image</assets/embeds/a.jpg>[alt=A caption=C filename=a.jpg width=300])~"},
      {"[[image:a.png width=901]]", R"~(paragraph(literal("[[image:a.png width=901]]")))~"},
      {"[[image:a.png width=0]]", R"~(paragraph(literal("[[image:a.png width=0]]")))~"},
      {"[[Image:plot.png width=10]]", R"~(paragraph("[[Image:plot.png width=10]]"))~"},
      {"x\n$$\na\n\nb", "paragraph(\"x\"), paragraph(literal(\"$$\na\n\nb\"))"},
      {"  --- reveal ---", R"~(paragraph(literal("  --- reveal ---")))~"},
      {"\\center{Some *text*}", R"~(paragraph("Some ", emphasis("text")))~"},
      {"\\center{a} b", R"~(paragraph("\center{a} b"))~"},
      {"\\note{x}", R"~(paragraph(literal("\note{x}")))~"},
      {"\\jump", "spacer[height=60]"},
      {"> a\n>\n>b\nc", R"~(quotation(paragraph("a", br, br, "b")), paragraph("c"))~"},
      {"- a \\(\\longrightarrow b\\)\n- c \\(\\longrightarrow d\\)",
       R"~(list[ordered=false](listItem("•", "a", math("\longrightarrow"), math("b")), listItem("•", "c", math("\longrightarrow"), math("d"))))~"},
      {"- a \\(\\longrightarrow b\\)", R"~(list[ordered=false](listItem("a ", math("\longrightarrow b"))))~"},
  };
  expectBlocks(cases);
}

TEST(ReferenceMarkdownParser, NotesAndCallouts) {
  // How much turns literal depends on the fault. A bad colour or attribute value keeps the whole
  // closed block as source, while a malformed note opener or an unclosed [light] gives up just its
  // own line. An unclosed [aside] takes everything to the end of the text. Note bodies are joined
  // into one line and read in plain mode, so **x** stays source. Colour names and hex values both
  // become lower-case hex.
  const Case cases[] = {
      {"[note]\nFirst line\n  second line  \n\n[/note]", R"~(note("First line second line"))~"},
      {"[note; color=\"Alice Blue\"]\n**x**\n[/note]", R"~(note[color=#f0f8ff](literal("**x**")))~"},
      {"[note;color=\"#A0B1C2\"]\nx\n[/note]", R"~(note[color=#a0b1c2]("x"))~"},
      {"[note; color=\"teal-ish\"]\nx\n[/note]\ny", "paragraph(literal(\"[note; color=\"teal-ish\"]\nx\n[/note]\")), paragraph(\"y\")"},
      {"[note color=\"red\"]\nx", R"~(paragraph(literal("[note color="red"]")), paragraph("x"))~"},
      {"[example number=\"3\"]\nText\n[/example]", R"~(styled@example[title=Example 3:](paragraph("Text")))~"},
      {"[Example]\n[/EXAMPLE]", R"~(styled@example[title=Example:])~"},
      {"[contrast width=\"fit\" formula=\"centered\" title=\"Compare\"]\n$$\nx\n$$\n[/contrast]",
       "styled@contrast[fit=true formulaCentered=true title=Compare](dmath(\"\nx\n\"))"},
      {"[contrast width=\"wide\"]\nx\n[/contrast]", "paragraph(literal(\"[contrast width=\"wide\"]\nx\n[/contrast]\"))"},
      {"[note-red]\nx\n[/note-red]", R"~(styled@definition[label=Note](paragraph("x")))~"},
      {"[note-red label=\"Definition 2\"]\n[/note-red]", R"~(styled@definition[label=Definition 2])~"},
      {"[shaded width=\"fit\"]\nx\n[/shaded]", "paragraph(literal(\"[shaded width=\"fit\"]\nx\n[/shaded]\"))"},
      {"[shaded title=\"T\" label=\"L\"]\nx\n[/shaded]", R"~(styled@shaded[label=L title=T](paragraph("x")))~"},
      {"[light]\nx\n[/light]", "paragraph(literal(\"[light]\nx\n[/light]\"))"},
      {"[light]\nx", R"~(paragraph(literal("[light]")), paragraph("x"))~"},
      {"[aside]\nx\n\ny", "paragraph(literal(\"[aside]\nx\n\ny\"))"},
      {"[aside title=\"A\"]\n[example]\ne\n[/example]\n## Heading\n[/aside]",
       "styled@aside[title=A](paragraph(literal(\"[example]\ne\n[/example]\")), paragraph(literal(\"## Heading\")))"},
      {"[/example]", R"~(paragraph("[/example]"))~"},
      {"[/light]", R"~(paragraph(literal("[/light]")))~"},
  };
  expectBlocks(cases);
}

TEST(ReferenceMarkdownParser, MathBlocks) {
  // Rows separated by blank lines are wrapped in gathered, and those with an alignment mark in
  // aligned; a body that brings its own cases environment is not wrapped. Row breaks get [0.15em]
  // unless they already carry a spacing such as [2pt]. In the third case two blank lines between a
  // and b leave one empty row. A \termlink inside math makes the whole block literal.
  const Case cases[] = {
      {"\\mathblock\nx = 1\n\\endblock", "dmath(\"\nx = 1\n\")"},
      {"\\mathblock\n\\endblock", "dmath(\"\n\n\")"},
      {"\\mathblock\na\n\n\nb\n\\endblock", "dmath(\"\n\\begin{gathered}\na\\\\[0.15em]\n\\\\[0.15em]\nb\n\\end{gathered}\n\")"},
      {"\\mathblock\na &= b \\\\ c &= d\n\\endblock", "dmath(\"\n\\begin{aligned}\na &= b \\\\[0.15em] c &= d\n\\end{aligned}\n\")"},
      {"\\mathblock\n\\begin{cases} a \\\\ b \\\\[2pt] c\\end{cases}\n\\endblock",
       "dmath(\"\n\\begin{cases} a \\\\[0.15em] b \\\\[2pt] c\\end{cases}\n\")"},
      {"\\mathblock\n2*x\n\\endblock", "dmath(\"\n2\\cdot x\n\")"},
      {"$$\n\\termlink{x}{y}\n$$", "paragraph(literal(\"$$\n\\termlink{x}{y}\n$$\"))"},
      {"\\[\nx\n\\]", "dmath(\"\nx\n\")"},
  };
  expectBlocks(cases);
  // Text before the centred part moves into \mathllap and text after it into \mathrlap; these
  // boxes take no width, so the middle alone sets the position. With two centred parts or an
  // unclosed brace the line is returned unchanged. A doubled backslash is a row break followed by
  // plain letters, not the macro.
  const Case lines[] = {
      {"P(X) = \\centered{\\frac{1}{2}} (1)", "\\mathllap{P(X) =\\quad{}}\\frac{1}{2}\\mathrlap{\\quad{}(1)}"},
      {"\\centered{a} \\centered{b}", "\\centered{a} \\centered{b}"},
      {"x \\centered{a", "x \\centered{a"},
      {"\\\\centered{a}", "\\\\centered{a}"},
  };
  for (const auto& c : lines) EXPECT_EQ(ReferenceMarkdownParser::rewriteCentered(c.markdown), c.expected);
  // Whether a macro starts depends on how many backslashes precede its name: two form a row break
  // and leave the word alone, three are a row break followed by the macro. Nested uses are
  // rewritten as well, and an unclosed brace leaves the text as it was.
  const Case macros[] = {
      {"\\smalltext{a \\prose{b}}", "{\\scriptstyle\\text{a \\text{\\textsf{b}}}}"},
      {"\\\\smalltext{a}", "\\\\smalltext{a}"},
      {"\\\\\\smalltext{a}", "\\\\{\\scriptstyle\\text{a}}"},
      {"\\smalltext{a", "\\smalltext{a"},
      {"\\smalltext{\\smalltext{a}}", "{\\scriptstyle\\text{{\\scriptstyle\\text{a}}}}"},
  };
  // The two rewrites are chained, smalltext first, so the first case also shows that prose is
  // found inside text already replaced.
  for (const auto& c : macros)
    EXPECT_EQ(ReferenceMarkdownParser::rewriteMacro(ReferenceMarkdownParser::rewriteMacro(c.markdown, "smalltext"), "prose"),
              c.expected);
}

TEST(ReferenceMarkdownParser, SurvivesRandomText) {
  std::mt19937 random(45105);
  // Openers, closers, brace fragments, Windows line ends and a byte order mark are mixed so that
  // blocks are often left open or closed in the wrong order.
  const std::string pieces[] = {"\n", "\n\n", "[note]", "[/note]", "[aside]", "[/aside]", "$$", "\\[", "\\]",
                                "\\mathblock", "\\endblock", "# ", "- ", "1. ", "> ", "|", "---", "[[image:a.png width=5]]",
                                "\\centered{", "}", "{", "x", " ", "*", "[example]", "[/example]", "\r\n", "\xEF\xBB\xBF"};
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 30);
    for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
    EXPECT_NO_THROW(ReferenceMarkdownParser::parse(text)) << text;
  }
  // Openers that never close each stay one literal line.
  std::string unclosed;
  for (int k = 0; k < 2000; ++k) unclosed += k % 2 ? "[light]\n" : "[note x]\n";
  // 2000 lines must give 2000 blocks: an opener without a closer may neither swallow the lines
  // after it nor merge with its neighbours into one paragraph.
  EXPECT_EQ(ReferenceMarkdownParser::parse(unclosed).size(), 2000u);
}

} // namespace
} // namespace zelvora::reference_markdown_parser_tests
