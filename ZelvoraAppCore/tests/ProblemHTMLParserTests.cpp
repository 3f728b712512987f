/*
 * Checks the lenient HTML reader at three levels: the raw element tree, entity decoding, and the
 * mapping of elements to content blocks. Tables pair an input with the expected text form, which
 * treeText produces for trees and contentText for blocks. A last test feeds extreme nesting and
 * random fragments, since the parser must accept malformed markup without throwing.
 */
#include "Learning/ProblemHTMLParser.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/ContentNodeText.hpp"

namespace zelvora::problem_html_parser_tests {
namespace {

using ProblemHTMLParser::Element;

// 'text' for a run, tag[name=value ...](children) for an element.
std::string treeText(const std::vector<Element>& elements) {
  std::string out;
  for (const Element& element : elements) {
    if (!out.empty()) out += ", ";
    // A text run is an element with the tag "#text"; its content sits in text, and its attributes
    // and children are not printed.
    if (element.tag == "#text") {
      out += "'" + element.text + "'";
      continue;
    }
    out += element.tag;
    if (!element.attributes.empty()) {
      out += "[";
      bool first = true;
      for (const auto& [name, value] : element.attributes) {
        out += (first ? "" : " ") + name + "=" + value;
        first = false;
      }
      out += "]";
    }
    if (!element.children.empty()) out += "(" + treeText(element.children) + ")";
  }
  return out;
}

struct Case {
  std::string html;
  std::string expected;
};

TEST(ProblemHTMLParser, BuildsTheElementTree) {
  // An end tag also closes whatever is still open inside its element, so </p> ends the b, while a
  // stray end tag vanishes. An unquoted value swallows a slash, so href=/x/ does not close the
  // link. Attributes print in name order, and the last of two equal names wins. A "<" that never
  // becomes a complete tag stays as text.
  const Case cases[] = {
      {"", ""},
      {"plain", "'plain'"},
      {"<p>a<b>b</p>c", "p('a', b('b')), 'c'"},
      {"</div>text", "'text'"},
      {"<br>x<br/>y", "br, 'x', br, 'y'"},
      {"<col>x", "col('x')"},
      {"<a title=\"1 > 0\" href=/x>go</a>", "a[href=/x title=1 > 0]('go')"},
      {"<a href=/x/>go</a>", "a[href=/x/], 'go'"},
      {"< b>x</b>", "b('x')"},
      {"<3>", "'<3>'"},
      {"<P CLASS=Note>", "p[class=Note]"},
      {"<input disabled>", "input[disabled=]"},
      {"<p a=1 a=2>", "p[a=2]"},
      {"<p a = 'x y' =b/>", "p[a=x y b=]"},
      {"a < b", "'a < b'"},
      {"<!DOCTYPE html><p>x</p>", "'<!DOCTYPE html>', p('x')"},
      {"a<!-- c -->b", "'a', 'b'"},
      {"a<!-- c", "'a'"},
      {"a<b", "'a<b'"},
      {"<b x=\"1>y", "'<b x=\"1>y'"},
      {"<\xC3\xA9t\xC3\xA9>x</\xC3\x89T\xC3\x89 junk>y", "\xC3\xA9t\xC3\xA9('x'), 'y'"},
      {"<p>&amp;lt;</p>", "p('&lt;')"},
  };
  for (const auto& c : cases) EXPECT_EQ(treeText(ProblemHTMLParser::parseDocument(c.html).children), c.expected) << c.html;
}

TEST(ProblemHTMLParser, DecodesSixNamesAndNumbers) {
  // Decoding makes a single pass, so &amp;amp; becomes &amp; and stops there. Names are
  // case-sensitive and need their semicolon. Surrogates and numbers above 10FFFF stay as written,
  // but zero yields a real NUL, which is appended separately because a literal would end at it.
  const Case cases[] = {
      {"&lt;&#65;&#x42;&nbsp;&copy;&#xD800;", "<AB\u00A0&copy;&#xD800;"},
      {"&amp;amp; &quot;&apos;&gt;", "&amp; \"'>"},
      {"&#x10FFFF;&#x110000;&#99999999999;&#0;", std::string("\U0010FFFF&#x110000;&#99999999999;") + '\0'},
      {"&AMP; & amp; &#x; &#12", "&AMP; & amp; &#x; &#12"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProblemHTMLParser::decodeEntities(c.html), c.expected) << c.html;
}

TEST(ProblemHTMLParser, MapsElementsToContentBlocks) {
  // Loose inline content is gathered into a paragraph of its own, and blank text between blocks,
  // including a non-breaking space, is dropped. A nested list is flattened into its parent item.
  // Dollar signs inside code or the currency and literal spans are not read as math. A colour is
  // taken only from a color property that is exactly a hash and six hex digits, so a name or a
  // trailing !important leaves it out.
  const Case cases[] = {
      {"<p>a</p>\n<p>b</p>", R"~(paragraph("a"), paragraph("b"))~"},
      {"<p>a</p>&nbsp;<p>b</p>", R"~(paragraph("a"), paragraph("b"))~"},
      {"Intro <b>x</b><p>y</p>", R"~(paragraph("Intro ", strong("x")), paragraph("y"))~"},
      {"<h2>Title</h2>", R"~(paragraph("Title"))~"},
      {"<img src=a.png>", ""},
      {"<hr>", ""},
      {"<ul><li>a<ul><li>b</li></ul></li></ul>", R"~(list[ordered=false](listItem("a", "b")))~"},
      {"<ol><li>$x$</li></ol>", R"~(list[ordered=true](listItem(math("x"))))~"},
      {"<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>1</td></tr></tbody></table>",
       R"~(table(tableRow(tableCell[header=true]("h")), tableRow(tableCell[header=false]("1"))))~"},
      {"<p class=\"authoring-paragraph--tight-list-follows  authoring-markdown-center\" style=\"font-weight:bold; color: #A1b2C3\">x</p>",
       R"~(paragraph[alignment=center color=#A1b2C3 tightListFollows=true]("x"))~"},
      {"<p style=\"background-color: #ffffff\">x</p><p style=\"color: red\">y</p><p style=\"color: #A1b2C3 !important\">z</p>",
       R"~(paragraph("x"), paragraph("y"), paragraph("z"))~"},
      {"<p class=problem-note>x</p>", R"~(note("x"))~"},
      {"<p class=equation>\n\\[x\\]\n</p>", R"~(dmath("x"))~"},
      {"<code>$x$</code>", R"~(paragraph(code("$x$")))~"},
      {"<span class=authoring-markdown-currency>$5</span>", R"~(paragraph("$5"))~"},
      {"<b class=authoring-markdown-literal>*x*<br>y</b>", "paragraph(literal(\"*x*\ny\"))"},
      {"<a>x</a><a href=/r>y</a>", R"~(paragraph(link("x"), link</r>("y")))~"},
      {"<pre>a<br>b</pre>", "literal(\"a\nb\")"},
      {"<p></p>", "paragraph"},
      {"<blockquote><p>q</p>t</blockquote>", R"~(quotation(paragraph("q"), paragraph("t")))~"},
      {"x<sub>1</sub><sup>2</sup><em>e</em><i>i</i>", R"~(paragraph("x", subscript("1"), superscript("2"), emphasis("e"), emphasis("i")))~"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentText(ProblemHTMLParser::parse(c.html)), c.expected) << c.html;
}

TEST(ProblemHTMLParser, BoundsNestingAndSurvivesRandomText) {
  std::string unclosed;
  // Depth must stay bounded because walking or destroying a tree with 100,000 levels by recursion
  // could exhaust the stack.
  for (int k = 0; k < 100000; ++k) unclosed += "<b>";
  unclosed += "x";
  const Element root = ProblemHTMLParser::parseDocument(unclosed);
  std::size_t depth = 0;
  const Element* deepest = &root;
  // Each step follows the last child, and the text node is itself the final step, so the count
  // matches the limit with one fewer element above the text.
  while (!deepest->children.empty()) {
    deepest = &deepest->children.back();
    ++depth;
  }
  EXPECT_EQ(depth, ProblemHTMLParser::maximumOpenElements);
  EXPECT_EQ(deepest->text, "x");
  const auto blocks = ProblemHTMLParser::parse(unclosed);
  ASSERT_EQ(blocks.size(), 1u);

  // The fixed seed makes mt19937 produce the same sequence on each run, so a failing input can be
  // reproduced; the input is also printed with the failure.
  std::mt19937 random(45110);
  const std::string pieces[] = {"<", ">", "</", "/>", "p", "b", " ", "=", "\"", "'", "&", "#x41;", "amp;", "<!--",
                                "-->", "\n", "$", "\\[", "class=equation", "<li>", "<tr>", "<td>", "\xC2\xA0"};
  for (int round = 0; round < 2000; ++round) {
    std::string html;
    const int length = static_cast<int>(random() % 30);
    for (int k = 0; k < length; ++k) html += pieces[random() % std::size(pieces)];
    EXPECT_NO_THROW(ProblemHTMLParser::parse(html)) << html;
  }
  // The 50,000 "<" and one ">" stay a single text run of 50,001 characters, and treeText adds two
  // quotes, giving 50,003.
  EXPECT_EQ(treeText(ProblemHTMLParser::parseDocument(std::string(50000, '<') + ">").children).size(), 50003u);
}

} // namespace
} // namespace zelvora::problem_html_parser_tests
