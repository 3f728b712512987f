#pragma once
// A chain or graph as a TikZ picture for LaTeX, with the preamble lines the picture needs. Edge
// shapes, label placement and self-loop circles come from the canvas geometry; this writer chooses
// what to ask for and prints every number rounded to nine decimals as JavaScript would. One canvas
// unit is one centimetre. Every failure is a ChainGraphError, and no partial picture is returned.

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Canvas/ChainEdgeGeometry.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainEdge.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

namespace ChainTikzExport {

struct Payload {
  std::string tikz;      // the picture's lines joined by line feeds
  std::string preamble;  // the package lines it needs

  // {"tikz", "preamble"}.
  std::string jsonText() const;
  // Throws ChainJSONDecodingError.
  static Payload fromJSON(const ChainValue& json);

  friend bool operator==(const Payload&, const Payload&) = default;
};

// Shared by every number of one document: a number that is not finite prints "NaN" and sets the
// flag, and the document is refused once it is complete.
struct NumberState {
  bool nonFinite = false;
};

// Label texts by edge id: one text, or two for the two directions of an undirected edge.
using LabelsByEdgeID = std::unordered_map<std::string, std::vector<std::string>>;

// The TeX escapes of user text, by character: TeX's special characters, and those the pictures'
// OT1 text font would print as another character ("<" as "¡", "|" as a dash, '"' as a closing
// quote, "--" as an en dash).
inline constexpr std::pair<char, std::string_view> texEscapes[] = {
    {'\\', "\\textbackslash{}"}, {'{', "\\{"},  {'}', "\\}"},  {'$', "\\$"},
    {'&', "\\&"},                {'#', "\\#"},  {'%', "\\%"},  {'_', "\\_"},
    {'~', "\\textasciitilde{}"}, {'^', "\\textasciicircum{}"},
    {'<', "\\textless{}"},       {'>', "\\textgreater{}"},  {'|', "\\textbar{}"},
    {'"', "{\\fontencoding{T1}\\selectfont\\symbol{34}}"}, {'\'', "\\textquotesingle{}"},
    {'`', "\\textasciigrave{}"}, {'-', "-{}"},
};

// ---- Checks and text builders ----

// The mode, the self-loop visibility ("show", "dim" or "hide"), both colours ("#" and six
// hexadecimal digits) and distinct node ids, in this order; the first failure throws.
void validate(const ChainGraph& graph, std::string_view selfLoopDisplay, std::string_view graphColor,
              std::string_view backgroundColor);

// Without self-loops when their visibility is "hide".
std::vector<ChainEdge> visibleEdges(const std::vector<ChainEdge>& edges, std::string_view selfLoopDisplay);

// The value rounded to nine decimals (ties away from zero) in its shortest text: 0.1 + 0.2 gives
// "0.3", -4e-10 gives "0".
std::string number(double value, NumberState& state);

// "\scalebox{s}{text}" for a text `size` centimetres tall in the pictures' 10 pt font.
std::string scaledText(std::string_view text, double size, NumberState& state);

// A line, cubic or arc as a TikZ path, y as stored. A missing control point or arc measure prints
// as not finite.
std::string pathText(const ChainEdgeGeometry& geometry, NumberState& state);

// "(x,-y)", then "-- (x,-y)" for every later point: y is flipped for label-local shapes.
std::vector<std::string> pointTokens(const std::vector<ChainPoint>& points, NumberState& state);

// The tokens joined by spaces; a closed path drops a last point equal to the first and ends in
// "-- cycle".
std::string polygonPath(const std::vector<ChainPoint>& points, bool closed, NumberState& state);
std::vector<std::string> polygonPaths(const std::vector<std::vector<ChainPoint>>& polygons, NumberState& state);

// User text as pdflatex sets it in the pictures' OT1 text font, taken in composed form: the
// escapes above; letters and signs the LaTeX kernel sets in OT1 text (Latin-1 and Latin
// Extended-A but for the few it lacks, and common typographic punctuation) as they are; Greek
// letters and the minus sign through math commands ("α" gives "\ensuremath{\alpha}"); line breaks
// and tabs as spaces; and every other character, which pdflatex cannot set (an emoji, a
// Cyrillic letter), as "?".
std::string escapeTeX(std::string_view text);

// Every character escaped and braced, for text set along a path: "1/2" gives "{1}{/}{2}".
std::string decorationText(std::string_view text);

// ---- Documents ----

// A chain of the chain workspace: an undirected chain draws one edge per pair, labelled with both
// directions' exact probabilities ("fraction": "n/d"; "hide": none; otherwise two decimals).
Payload chainPayload(const ChainGraph& graph, std::string_view probabilityDisplay, std::string_view selfLoopDisplay,
                     std::string_view graphColor, std::string_view backgroundColor, bool transparent);

// A graph whose routes and label texts the caller has worked out.
Payload routedPayload(const ChainGraph& graph, const ChainRouteMap& routes, const LabelsByEdgeID& labels,
                      std::string_view selfLoopDisplay, std::string_view graphColor, std::string_view backgroundColor,
                      bool transparent);

// The picture: header and styles, background, edge strokes, vertices, then labels.
Payload write(const ChainGraph& graph, const ChainRouteMap& routes, const LabelsByEdgeID& labels,
              std::string_view selfLoopDisplay, std::string_view graphColor, std::string_view backgroundColor,
              bool transparent);

}  // namespace ChainTikzExport
