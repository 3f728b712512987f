/*
 * Checks the TikZ text written for a graph, from single numbers and escaped strings up to whole
 * pictures. Tests of pictures mostly go through chainLines, which takes a graph with fixed node
 * positions, lets chainPayload work out routes and labels, and returns the result split into lines
 * to match or count. Tests that need an exact loop angle or label text pass their own routes and
 * labels to routedPayload instead. Expected strings include brackets, commas and spacing, so a
 * change in the writer's formatting shows up here even when the drawing would look the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Canvas/ChainRoutes.hpp"
#include "ChainTestGraphs.hpp"
#include "Export/ChainTikzExport.hpp"

namespace chain_tikz_export_test {
namespace {

using ChainTestGraphs::chain;
using ChainTestGraphs::failure;
using ChainTikzExport::NumberState;

// Vertex names and straight labels are set in this 10pt font and then resized with \scalebox, so
// the factors expected below are the wanted size divided by 10pt. Texts on loops use a font sized
// directly in centimetres.
const std::string font10 = "\\fontfamily{phv}\\fontseries{m}\\fontshape{n}\\fontsize{10pt}{12pt}\\selectfont";

// Splits on newlines and drops them. A text ending in a newline gives the same lines as one
// without, so a trailing newline has to be checked on the raw text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) out.push_back(line);
  return out;
}

// Counts lines, not occurrences: a line holding the part twice still adds one. Expected counts
// therefore stand for separate drawing commands, as long as each command is on its own line.
std::size_t countContaining(const std::vector<std::string>& all, const std::string& part) {
  std::size_t count = 0;
  for (const std::string& line : all)
    if (line.find(part) != std::string::npos) ++count;
  return count;
}

// Nodes placed at the given points, in node order.
ChainGraph placed(ChainGraph graph, const std::vector<ChainPoint>& points) {
  // The loop runs over the points, so there must be no more points than nodes. Nodes past the last
  // point keep the position they came with. The graph is taken by value, which leaves the caller's
  // graph as it was.
  for (std::size_t i = 0; i < points.size(); ++i) {
    graph.nodes[i].x = points[i].x;
    graph.nodes[i].y = points[i].y;
  }
  return graph;
}

std::vector<std::string> chainLines(const ChainGraph& graph, const std::string& probabilities, const std::string& loops = "show",
                                    bool transparent = false) {
  // The colours are fixed to black on white because the tests using this helper look at edges,
  // labels and positions. Tests of colours call the exporter directly.
  return lines(ChainTikzExport::chainPayload(graph, probabilities, loops, "#000000", "#ffffff", transparent).tikz);
}

// Values are rounded to nine decimals and trailing zeros are dropped. 0.0009765625 lies exactly
// halfway between two results and goes up to 0.000976563. Anything that rounds to zero, such as
// -4e-10 or -0.0, must print as a plain 0 without a sign, while 1e21 is large enough to switch to
// an exponent.
TEST(ChainTikzExport, NumbersRoundToNineDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, "0.3"}, {0.15, "0.15"}, {-4e-10, "0"}, {0.0009765625, "0.000976563"}, {90, "90"}, {-0.0, "0"},
      {1e21, "1e+21"},    {-2.5, "-2.5"}, {123456.0000000004, "123456"},
  };
  for (const Case& c : cases) {
    // A new state for each value makes nonFinite speak for that one call, so an earlier bad number
    // cannot colour the result of a later one.
    NumberState state;
    EXPECT_EQ(ChainTikzExport::number(c.value, state), c.text) << c.value;
    EXPECT_FALSE(state.nonFinite);
  }
  // Infinities and NaN do not throw at this level. They print as NaN and raise the flag, which
  // lets a caller finish building its text and check the state once at the end.
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")}) {
    NumberState state;
    EXPECT_EQ(ChainTikzExport::number(bad, state), "NaN");
    EXPECT_TRUE(state.nonFinite);
  }
  NumberState state;
  // One centimetre is 28.4527559 TeX points, so 0.15cm is 4.26791339pt, and divided by the 10pt
  // base font that gives the factor 0.426791339. Probability labels on straight edges expect the
  // same factor.
  EXPECT_EQ(ChainTikzExport::scaledText("x", 0.15, state), "\\scalebox{0.426791339}{x}");
}

// Several inputs can be wrong at once, so the order of the checks decides which message is
// reported. The graph with both a duplicate ID and an empty mode must report the mode, which shows
// that it is looked at before the vertex IDs.
TEST(ChainTikzExport, ValidationInOrder) {
  const ChainGraph good = chain({"a", "b"}, {});
  ChainGraph capitalised = good;
  capitalised.mode = "Directed";
  ChainGraph duplicated = chain({"a", "a"}, {});
  ChainGraph duplicatedAndBadMode = duplicated;
  duplicatedAndBadMode.mode = "";
  // The rows refer to the graphs above instead of copying them, so those graphs have to outlive
  // the table. An empty message means that validation passes, since the first two rows hold valid
  // input: hex digits may be in either case, and "dim" is accepted beside "show" and "hide".
  struct Case {
    const ChainGraph& graph;
    const char* loops;
    const char* graphColor;
    const char* backgroundColor;
    const char* message;
  } cases[] = {
      {good, "show", "#ABCDEF", "#abcdef", ""},
      {good, "dim", "#000000", "#ffffff", ""},
      {capitalised, "show", "#000000", "#ffffff", "Invalid graph mode."},
      {good, "", "#000000", "#ffffff", "Explicit self-loop visibility is required."},
      {good, "Show", "#000000", "#ffffff", "Explicit self-loop visibility is required."},
      {good, "hide", "ABCDEF", "#ffffff", "Colors must be six-digit hex values."},
      {good, "hide", "#000000", "#abc", "Colors must be six-digit hex values."},
      {good, "hide", "#abcdefa", "#ffffff", "Colors must be six-digit hex values."},
      {good, "hide", "#abcdef\n", "#ffffff", "Colors must be six-digit hex values."},
      {duplicated, "show", "#000000", "#ffffff", "Duplicate vertex IDs."},
      {duplicatedAndBadMode, "show", "#000000", "#ffffff", "Invalid graph mode."},
  };
  // Mode and loop visibility are matched exactly, including case. A colour must match as a whole
  // string: the row with a newline after six valid digits catches a pattern match that would
  // tolerate a final line break.
  for (const Case& c : cases)
    EXPECT_EQ(failure([&] { ChainTikzExport::validate(c.graph, c.loops, c.graphColor, c.backgroundColor); }), c.message)
        << c.loops << " " << c.graphColor << " " << c.backgroundColor;
}

// Covers the small functions that turn text and geometry into TikZ. The geometry half shares one
// NumberState, so its order matters: the calls with finite input come first, and the one that
// raises the flag comes last.
TEST(ChainTikzExport, TextBuilders) {
  EXPECT_EQ(ChainTikzExport::escapeTeX("50%_a \\{x}$&#~^"),
            "50\\%\\_a \\textbackslash{}\\{x\\}\\$\\&\\#\\textasciitilde{}\\textasciicircum{}");
  // Characters the OT1 text font would print as others, and characters pdflatex cannot set in it.
  struct Case {
    // Accents and replacements work on characters, not bytes: three unsupported characters give
    // three question marks although they take eight bytes in UTF-8. Tabs and newlines become
    // spaces, other control characters become question marks. The empty groups in "a-{}-{}b" keep
    // TeX from joining two hyphens into a dash.
    const char* text;
    const char* escaped;
  } cases[] = {
      {"<x>", "\\textless{}x\\textgreater{}"},
      {"a|b", "a\\textbar{}b"},
      {"\"q\"", "{\\fontencoding{T1}\\selectfont\\symbol{34}}q{\\fontencoding{T1}\\selectfont\\symbol{34}}"},
      {"`a'", "\\textasciigrave{}a\\textquotesingle{}"},
      {"a--b", "a-{}-{}b"},
      {"Caf\u00e9 \u00df\u0141", "Caf\u00e9 \u00df\u0141"},
      {"Cafe\u0301", "Caf\u00e9"},  // composed first
      {"\u03b1\u2212\u03a9\u0391", "\\ensuremath{\\alpha}\\ensuremath{-}\\ensuremath{\\Omega}A"},
      {"x\U0001F600\u0416\u0105", "x???"},
      {"a\tb\nc\x01", "a b c?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChainTikzExport::escapeTeX(c.text), c.escaped) << c.text;
  // Text set along a path needs each character in its own group, so that a command such as
  // \textless{} or a two-byte letter is moved as one unit and not broken up.
  EXPECT_EQ(ChainTikzExport::decorationText("<1>"), "{\\textless{}}{1}{\\textgreater{}}");
  EXPECT_EQ(ChainTikzExport::decorationText("1/2"), "{1}{/}{2}");
  EXPECT_EQ(ChainTikzExport::decorationText("a b"), "{a}{ }{b}");
  // A decomposed accent joins its letter, as it does in a node's name.
  EXPECT_EQ(ChainTikzExport::decorationText("e\xcc\x81t"), "{\xc3\xa9}{t}");
  EXPECT_EQ(ChainTikzExport::decorationText("%\xC3\xA9"), "{\\%}{\xC3\xA9}");

  NumberState state;
  // Screen geometry has y growing downwards and TikZ has it growing upwards, so this function
  // negates y: (1,2) becomes (1,-2). Each token after the first carries its own "--", which lets
  // the tokens be joined with spaces.
  EXPECT_EQ(ChainTikzExport::pointTokens({{1, 2}, {3, -4}}, state), (std::vector<std::string>{"(1,-2)", "-- (3,4)"}));
  // A closed path leaves out a last point that repeats the first, because "cycle" already draws
  // back to the start. With closing off, the repeated point is written out.
  EXPECT_EQ(ChainTikzExport::polygonPath({{0, 0}, {1, 0}, {0, 0}}, true, state), "(0,0) -- (1,0) -- cycle");
  EXPECT_EQ(ChainTikzExport::polygonPath({{0, 0}, {1, 0}, {0, 0}}, false, state), "(0,0) -- (1,0) -- (0,0)");
  // A single point is both first and last, so it is dropped as a repeat and nothing but the
  // closing command remains.
  EXPECT_EQ(ChainTikzExport::polygonPath({{5, 5}}, true, state), "-- cycle");
  // Here y is negated as well, so (0,1) and (1,1) come out at -1. Their last point differs from
  // the first and is kept. An empty polygon still yields an entry, so results line up with the
  // input by index.
  EXPECT_EQ(ChainTikzExport::polygonPaths({{{0, 1}, {1, 1}}, {}}, state), (std::vector<std::string>{"(0,-1) -- (1,-1) -- cycle", "-- cycle"}));

  // Unlike the point and polygon helpers, pathText keeps the sign of y: (2.5,-3) stays (2.5,-3).
  ChainEdgeGeometry line{"line", {0, 1}, {2.5, -3}, {}, {}, {}, {}, {}, {}};
  EXPECT_EQ(ChainTikzExport::pathText(line, state), "(0,1) -- (2.5,-3)");
  ChainEdgeGeometry cubic{"cubic", {0, 0}, {3, 0}, ChainPoint{1, 1}, ChainPoint{2, 1}, {}, {}, {}, {}};
  EXPECT_EQ(ChainTikzExport::pathText(cubic, state), "(0,0) .. controls (1,1) and (2,1) .. (3,0)");
  // Angles are stored in radians and printed in degrees, and the second one becomes a difference:
  // from 0 to pi/2 is written as a delta angle of 90.
  ChainEdgeGeometry arc{"arc", {1, 0}, {0, 1}, {}, {}, ChainPoint{0, 0}, 1.0, 0.0, std::numbers::pi / 2};
  EXPECT_EQ(ChainTikzExport::pathText(arc, state), "(1,0) arc[start angle=0,delta angle=90,radius=1]");
  EXPECT_FALSE(state.nonFinite);
  // A cubic edge needs both control points. With the second one absent the text holds NaN in its
  // place and the state is flagged, instead of the optional being read while empty.
  cubic.c2.reset();
  EXPECT_EQ(ChainTikzExport::pathText(cubic, state), "(0,0) .. controls (1,1) and (NaN,NaN) .. (3,0)");
  EXPECT_TRUE(state.nonFinite);
}

// With no nodes or edges the output is the fixed frame alone, so the whole text can be compared
// line by line. This is where a change to a style, a colour name or the order of the header shows
// first.
TEST(ChainTikzExport, EmptyGraphIsHeaderAndBackground) {
  // The closing brace is left off because the two cases end this style differently: the opaque one
  // adds a background fill, the transparent one does not.
  const std::string vertexStyle =
      "  zelvora vertex/.style={circle,draw=zelvoraGraph,line width=0.055cm,minimum size=0.66cm,inner sep=0pt,outer sep=0pt";
  const std::vector<std::string> header = {
      "% Requires the preamble returned with this payload.",
      "% Coordinates and style dimensions are expressed in the caller's unitCm scale.",
      "\\begin{adjustbox}{max width=\\linewidth,center}",
      "\\begin{tikzpicture}[x=1cm,y=1cm]",
      "\\definecolor{zelvoraGraph}{HTML}{123456}",
      "\\definecolor{zelvoraBackground}{HTML}{ABCDEF}",
  };
  const std::vector<std::string> styles = {
      "\\tikzset{",
      "  zelvora edge/.style={draw=zelvoraGraph,line width=0.055cm,line cap=round,line join=round},",
      "  zelvora arrow/.style={-{Triangle[length=0.22cm,width=0.22cm]}},",
  };
  const std::string labelStyle =
      "  zelvora label/.style={text=zelvoraGraph,fill=zelvoraLabelGap,inner xsep=0.035cm,inner ysep=0.02cm,font={" + font10 + "}}";
  const ChainGraph empty = chain({}, {});

  // On an opaque background the gap behind labels takes the background colour, so a label hides
  // the edge beneath it without showing a box. An empty graph still gets a background of 4 by 3
  // units centred on the origin.
  std::vector<std::string> opaque = header;
  opaque.push_back("\\definecolor{zelvoraLabelGap}{HTML}{ABCDEF}");
  opaque.insert(opaque.end(), styles.begin(), styles.end());
  opaque.insert(opaque.end(), {vertexStyle + ",fill=zelvoraBackground},", labelStyle, "}",
                               "\\fill[zelvoraBackground] (-2,-1.5) rectangle (2,1.5);", "\\end{tikzpicture}", "\\end{adjustbox}"});
  const ChainTikzExport::Payload payload = ChainTikzExport::routedPayload(empty, {}, {}, "show", "#123456", "#ABCDEF", false);
  EXPECT_EQ(lines(payload.tikz), opaque);
  // Needed beside the comparison above, because lines() gives the same result with or without a
  // final newline.
  EXPECT_FALSE(payload.tikz.ends_with('\n'));
  EXPECT_EQ(payload.preamble,
            "\\usepackage{graphicx}\n\\usepackage{tikz}\n\\usetikzlibrary{arrows.meta,decorations.text}\n\\usepackage{adjustbox}");

  // A transparent picture has no fill rectangle and no vertex fill. The label gap is white here,
  // even though a background colour of ABCDEF was passed in.
  std::vector<std::string> transparent = header;
  transparent.push_back("\\definecolor{zelvoraLabelGap}{HTML}{FFFFFF}");
  transparent.insert(transparent.end(), styles.begin(), styles.end());
  transparent.insert(transparent.end(), {vertexStyle + "},", labelStyle, "}", "\\end{tikzpicture}", "\\end{adjustbox}"});
  EXPECT_EQ(lines(ChainTikzExport::write(empty, {}, {}, "show", "#123456", "#ABCDEF", true).tikz), transparent);
}

TEST(ChainTikzExport, VerticesAreScaledByNameLength) {
  ChainGraph graph = placed(chain({"A", "BC", "DEF", "e"}, {}), {{1, 2}, {0, 0}, {-3, 0.5}, {4, 4}});
  // Only the display name is cleared, the ID stays. The node must still be written, with an empty
  // box at the usual scale.
  graph.nodes[3].name = "";
  const std::vector<std::string> all = chainLines(graph, "decimal");
  const std::string prefix = "\\node[zelvora vertex,text=zelvoraGraph,font={" + font10 + "\\bfseries}] ";
  // The last two lines close the tikzpicture and the adjustbox. With no edges or labels in
  // between, the four vertices take the places from size - 6 to size - 3, in node order.
  EXPECT_EQ(all[all.size() - 6], prefix + "(zev0) at (1,2) {\\scalebox{0.768224409}{A}};");
  EXPECT_EQ(all[all.size() - 5], prefix + "(zev1) at (0,0) {\\scalebox{0.768224409}{BC}};");
  EXPECT_EQ(all[all.size() - 4], prefix + "(zev2) at (-3,0.5) {\\scalebox{0.734264669}{DEF}};");
  EXPECT_EQ(all[all.size() - 3], prefix + "(zev3) at (4,4) {\\scalebox{0.768224409}{}};");
}

TEST(ChainTikzExport, ProbabilityLabelsFollowTheDisplay) {
  const ChainGraph graph = placed(chain({"A", "B", "C"}, {"e1 A>B 1/3", "e2 A>C 2/3", "e3 B>A 1"}), {{0, 0}, {3, 0}, {0, 3}});
  // The comma matters: the style definition reads "zelvora label/.style", so searching for
  // "zelvora label," finds placed labels and skips the definition that is in the header
  // regardless.
  EXPECT_EQ(countContaining(chainLines(graph, "hide"), "zelvora label,"), 0u);
  const std::vector<std::string> fraction = chainLines(graph, "fraction");
  EXPECT_EQ(countContaining(fraction, "{\\scalebox{0.426791339}{1/3}};"), 1u);
  EXPECT_EQ(countContaining(fraction, "{\\scalebox{0.426791339}{1}};"), 1u);
  const std::vector<std::string> decimal = chainLines(graph, "decimal");
  // Decimals have two places, so 1/3 reads 0.33 and a certain transition reads 1.00, where the
  // fraction display writes a plain 1.
  EXPECT_EQ(countContaining(decimal, "{\\scalebox{0.426791339}{0.33}};"), 1u);
  EXPECT_EQ(countContaining(decimal, "{\\scalebox{0.426791339}{1.00}};"), 1u);
  EXPECT_EQ(countContaining(decimal, "\\draw[zelvora edge,zelvora arrow] "), 3u);
  // Labels come after every vertex.
  EXPECT_TRUE(decimal[decimal.size() - 3].starts_with("\\node[zelvora label,rotate="));
}

TEST(ChainTikzExport, UndirectedPairsDrawOnceWithBothProbabilities) {
  const ChainGraph graph =
      placed(chain({"A", "B"}, {"e1 A>B 1/4", "e2 B>A 1/2", "e3 A>A 3/4", "e4 B>B 1/2"}, "undirected"), {{0, 0}, {1, 4}});
  const std::vector<std::string> all = chainLines(graph, "fraction");
  // Four edges give three strokes: e1 and e2 join the same two nodes and share a line, and each
  // node has a loop. The closing bracket right after the style also shows that no arrow style was
  // added.
  EXPECT_EQ(countContaining(all, "\\draw[zelvora edge] "), 3u);
  EXPECT_EQ(countContaining(all, "zelvora arrow]"), 0u);
  // Both texts of the pair sit in one shifted scope, so each line inside it needs just its own
  // turn of 0 or 180 degrees.
  EXPECT_EQ(countContaining(all, "\\begin{scope}[shift={("), 1u);
  // The pair's edge rises at about 76 degrees, so its second text is turned over.
  EXPECT_EQ(countContaining(all, ",rotate=0,transform shape] at ("), 1u);
  EXPECT_EQ(countContaining(all, ",rotate=180,transform shape] at ("), 1u);
  EXPECT_EQ(countContaining(all, "{\\scalebox{0.426791339}{1/4}};"), 1u);
  // The loop on B also has probability 1/2, but a loop writes its text one character per group, as
  // {1}{/}{2}. It does not match this string, so the count of one belongs to e2.
  EXPECT_EQ(countContaining(all, "{\\scalebox{0.426791339}{1/2}};"), 1u);
  // Self-loop labels run along their loops.
  EXPECT_EQ(countContaining(all, "text={|\\fontfamily{phv}\\fontseries{m}\\fontshape{n}\\fontsize{0.15cm}{0.18cm}\\selectfont|{3}{/}{4}}"), 1u);
  // Each loop gets a wider stroke in the gap colour under its text, which does for curved labels
  // what the filled box does for straight ones. Square ends keep that stroke from reaching past
  // the text's stretch of the loop.
  EXPECT_EQ(countContaining(all, "\\draw[draw=zelvoraLabelGap,line width=0.19cm,line cap=butt] "), 2u);
  EXPECT_EQ(countContaining(all, ",raise=-0.075cm}] "), 2u);

  // The reverse text comes from the first reverse edge of the whole list, or the edge itself.
  const std::vector<std::string> repeated =
      chainLines(placed(chain({"A", "B"}, {"e1 A>B 1/4", "e2 B>A 1/2", "e3 B>A 1/3"}, "undirected"), {{0, 0}, {3, 0}}), "fraction");
  // e2 and e3 both run from B to A. The first in list order gives 1/2, and the 1/3 of e3 must not
  // appear at all.
  EXPECT_EQ(countContaining(repeated, "{1/2}};"), 1u);
  EXPECT_EQ(countContaining(repeated, "{1/3}};"), 0u);
  const std::vector<std::string> single = chainLines(placed(chain({"A", "B"}, {"e1 A>B 1/4"}, "undirected"), {{0, 0}, {3, 0}}), "fraction");
  // With no edge from B to A the reverse text falls back to the edge's own 1/4, so the same label
  // is written twice.
  EXPECT_EQ(countContaining(single, "{1/4}};"), 2u);
}

TEST(ChainTikzExport, SelfLoopVisibility) {
  const ChainGraph graph = placed(chain({"A", "B"}, {"e1 A>A 1/2", "e2 A>B 1/2", "e3 B>A 1"}), {{0, 0}, {3, 0}});
  const std::vector<std::string> hidden = chainLines(graph, "decimal", "hide");
  // The bracket is left open in the search text so that strokes with extra options count too. Two
  // of the three edges remain, and the absence of "decorate" shows that the loop's label went with
  // the loop.
  EXPECT_EQ(countContaining(hidden, "\\draw[zelvora edge"), 2u);
  EXPECT_EQ(countContaining(hidden, "decorate"), 0u);
  const std::vector<std::string> dimmed = chainLines(graph, "decimal", "dim");
  EXPECT_EQ(countContaining(dimmed, "\\draw[zelvora edge,zelvora arrow,opacity=0.35] "), 1u);
  EXPECT_EQ(countContaining(dimmed, "line cap=butt,opacity=0.35] "), 1u);
  EXPECT_EQ(countContaining(dimmed, "\\path[decorate,opacity=0.35,decoration="), 1u);
  // The three faded lines are the loop, the gap beneath its text and the text itself. A fourth
  // would mean that the fading had spread to an ordinary edge.
  EXPECT_EQ(countContaining(dimmed, "opacity=0.35"), 3u);
}

TEST(ChainTikzExport, LoopLabelsReadUpright) {
  // A loop's label runs along the far side of its loop in the label's reading direction: left to
  // right on loops above and below their node, upwards on loops to either side.
  struct Case {
    // The reading direction is in TikZ axes, with y upwards. A loop at 45 degrees sits up and to
    // the right of its node, and its label reads right and down along the far side, hence (1,-1).
    double loopAngle;
    double readingX;
    double readingY;
  } cases[] = {{90, 1, 0}, {-90, 1, 0}, {45, 1, -1}, {0, 0, 1}, {180, 0, 1}, {-135, 1, -1}};
  for (const Case& c : cases) {
    const ChainGraph graph = chain({"A"}, {"e1 A>A 1"});
    ChainRoute route;
    route.loopAngle = c.loopAngle;
    // The label comes from the map passed in, not from the edge: e1 has probability 1, yet the
    // text drawn is "1/2". That choice matters, because a text of one character would not be set
    // along the path.
    const std::vector<std::string> all =
        lines(ChainTikzExport::routedPayload(graph, {{"e1", route}}, {{"e1", {"1/2"}}}, "show", "#000000", "#ffffff", false).tikz);
    const auto text = std::find_if(all.begin(), all.end(), [](const std::string& line) { return line.starts_with("\\path[decorate"); });
    ASSERT_NE(text, all.end()) << c.loopAngle;
    // "... (x,y) arc[start angle=a,delta angle=d,radius=r];"
    double x = 0, y = 0, a = 0, d = 0, r = 0;
    // The last "] (" is searched for because brackets also occur in the options before it, and
    // adding 3 steps over those characters to the first coordinate. A result of 5 confirms that
    // all numbers were read before they are used.
    ASSERT_EQ(std::sscanf(text->c_str() + text->rfind("] (") + 3, "%lf,%lf) arc[start angle=%lf,delta angle=%lf,radius=%lf]", &x, &y, &a,
                          &d, &r),
              5)
        << *text;
    const double toRadians = std::numbers::pi / 180;
    // An arc starts at its centre plus r times (cos a, sin a). Subtracting that gives the centre,
    // and adding the same term at a + d gives the end. For a start of (1,0) with a = 0, d = 90 and
    // r = 1, the centre is (0,0) and the end (0,1).
    const double endX = x - r * std::cos(a * toRadians) + r * std::cos((a + d) * toRadians);
    const double endY = y - r * std::sin(a * toRadians) + r * std::sin((a + d) * toRadians);
    // The dot product is positive when the text moves from start to end in the reading direction,
    // whatever the exact arc. Drawing the same arc backwards would turn it negative.
    EXPECT_GT((endX - x) * c.readingX + (endY - y) * c.readingY, 0) << c.loopAngle;
  }
}

TEST(ChainTikzExport, LoneCharacterLoopLabelsStandUpright) {
  // On a loop to the right of its node, "1" stands upright on the loop's far point (0.9 from the
  // node's centre) instead of turning with the loop; longer texts still follow the loop.
  const ChainGraph graph = chain({"A"}, {"e1 A>A 1"});
  ChainRoute route;
  route.loopAngle = 0;
  const auto labelled = [&](const std::string& text) {
    return lines(ChainTikzExport::routedPayload(graph, {{"e1", route}}, {{"e1", {text}}}, "show", "#000000", "#ffffff", false).tikz);
  };
  const std::vector<std::string> one = labelled("1");
  // A lone character becomes an ordinary node, so no decoration may be left over. Its font is the
  // one used for curved text, sized in centimetres and without \scalebox.
  EXPECT_EQ(countContaining(one, "decorate"), 0u);
  EXPECT_EQ(countContaining(one, "\\node[text=zelvoraGraph,inner sep=0pt,outer sep=0pt,font={\\fontfamily{phv}\\fontseries{m}"
                                 "\\fontshape{n}\\fontsize{0.15cm}{0.18cm}\\selectfont}] at (0.9,0) {1};"),
            1u);
  // The gap in the loop is still drawn, so the upright character does not sit on top of the line.
  EXPECT_EQ(countContaining(one, "\\draw[draw=zelvoraLabelGap,"), 1u);
  EXPECT_EQ(countContaining(labelled("12"), "decorate"), 1u);
}

TEST(ChainTikzExport, BackgroundHoldsEveryLoop) {
  // B's loop turns away from A, to the right: its far side reaches 0.9 beyond B's centre, and its
  // label beyond that.
  const ChainGraph graph = placed(chain({"A", "B"}, {"e1 A>B 1/2", "e2 B>B 1", "e3 A>A 1/2"}), {{0, 0}, {6, 0}});
  const std::vector<std::string> all = chainLines(graph, "fraction");
  const auto background = std::find_if(all.begin(), all.end(), [](const std::string& line) { return line.starts_with("\\fill[zelvoraBackground]"); });
  ASSERT_NE(background, all.end());
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  ASSERT_EQ(std::sscanf(background->c_str(), "\\fill[zelvoraBackground] (%lf,%lf) rectangle (%lf,%lf);", &minX, &minY, &maxX, &maxY), 4);
  // The extra 0.3 leaves room for the label outside the loop. The right edge must reach at least
  // 7.2, and by the same sum on A's side the left edge must reach at least -1.2.
  EXPECT_GE(maxX, 6 + 0.9 + 0.3);
  EXPECT_LE(minX, -0.9 - 0.3);
}

// Gives routedPayload routes and labels that do not fit the graph. Routes are computed once from
// the sound graph and reused, so each failing case has a single cause.
TEST(ChainTikzExport, RoutedFailuresAndSkippedLabels) {
  const ChainGraph graph = placed(chain({"A", "B"}, {"e1 A>B -"}), {{0, 0}, {3, 0}});
  const ChainRouteMap routes = ChainRoutes::routes(graph, std::nullopt);
  const auto write = [&](const ChainGraph& g, const ChainRouteMap& r, const ChainTikzExport::LabelsByEdgeID& labels) {
    return lines(ChainTikzExport::routedPayload(g, r, labels, "show", "#000000", "#ffffff", false).tikz);
  };
  // A lone empty text or an empty list draws no label. Two texts are both drawn even when empty.
  EXPECT_EQ(countContaining(write(graph, routes, {{"e1", {""}}}), "zelvora label,"), 0u);
  EXPECT_EQ(countContaining(write(graph, routes, {{"e1", {}}}), "zelvora label,"), 0u);
  EXPECT_EQ(countContaining(write(graph, routes, {{"e1", {"", ""}}}), "zelvora label,"), 2u);
  EXPECT_EQ(countContaining(write(graph, routes, {{"e1", {"x_1"}}}), "{\\scalebox{0.426791339}{x\\_1}};"), 1u);
  EXPECT_EQ(failure([&] { write(graph, {}, {}); }), "Missing resolved edge route.");
  const ChainGraph dangling = placed(chain({"A", "B"}, {"e1 A>Z -"}), {{0, 0}, {3, 0}});
  // The route for e1 exists here, so the failure can come from nothing but the endpoint Z, which
  // is not a node.
  EXPECT_EQ(failure([&] { write(dangling, routes, {}); }), "Unknown edge endpoint.");
  // The routes are still those of the finite graph, so the bad number enters through the node's
  // position. This is the flag raised by number() turning into an error.
  ChainGraph infinite = graph;
  infinite.nodes[1].x = std::numeric_limits<double>::infinity();
  EXPECT_EQ(failure([&] { write(infinite, routes, {}); }), "TikZ coordinates must be finite.");
}

TEST(ChainTikzExport, PayloadRoundTripsThroughJSON) {
  const ChainTikzExport::Payload payload{"a\nb", "\\usepackage{tikz}"};
  // "tikz" comes before "preamble", so the members keep a fixed order here and are not sorted by
  // key as in ChainValue objects. In the raw string \n is a backslash and an n, the escaped form
  // of the real line break.
  EXPECT_EQ(payload.jsonText(), R"({"tikz":"a\nb","preamble":"\\usepackage{tikz}"})");
  EXPECT_EQ(ChainTikzExport::Payload::fromJSON(ChainValue::parse(payload.jsonText())), payload);
}

}  // namespace
}  // namespace chain_tikz_export_test
