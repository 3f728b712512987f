/*
 * Turns a chain graph into a TikZ picture and the LaTeX preamble it needs. Callers either have
 * routes and labels worked out from the graph or bring their own, and both ways meet in one
 * validated writing step. There a single-use writer emits colours and styles, then the background,
 * edges, vertices and finally labels, because TikZ paints later lines over earlier ones.
 * Coordinates pass through one number formatter with a shared state, which only notes a non-finite
 * value, and the writer throws on that note at the end.
 */
#include "Export/ChainTikzExport.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_set>

#include "Canvas/CanvasJSON.hpp"
#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainLabels.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Canvas/ChainSelfLoop.hpp"
#include "Chain/ChainGraphError.hpp"
#include "ExactValues/ToFixedString.hpp"
#include "Export/ChainExportAppearance.hpp"
#include "Export/ChainJavaScriptJSON.hpp"
#include "Export/UniqueUnorderedPairs.hpp"
#include "Text/CLocaleNumber.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

namespace ChainTikzExport {
namespace {

// The body depends on these packages: graphicx gives \scalebox, arrows.meta the Triangle tip,
// decorations.text the text set along a path, and adjustbox the environment around the picture.
constexpr std::string_view preambleText =
    "\\usepackage{graphicx}\n\\usepackage{tikz}\n\\usetikzlibrary{arrows.meta,decorations.text}\n\\usepackage{adjustbox}";
// The size must stay 10pt, because scaledText divides by 10 to find its scale factor.
constexpr std::string_view font10 = "\\fontfamily{phv}\\fontseries{m}\\fontshape{n}\\fontsize{10pt}{12pt}\\selectfont";

constexpr double unitCm = 1;
constexpr double lineWidth = 0.055;
constexpr double arrowTipSize = 0.22;
constexpr double vertexMinimumSize = 0.66;
// Half of vertexMinimumSize. Edge ends are computed from this radius while TikZ draws the circle
// from the minimum size, so changing one alone leaves edges short of the circle or running into
// it.
constexpr double nodeRadius = 0.33;
constexpr double labelInnerXSep = 0.035;
constexpr double labelInnerYSep = 0.02;
constexpr double labelTextSize = 0.15;
constexpr double pathFontSize = 0.15;
constexpr double pathLineHeight = 0.18;
constexpr double loopLabelGapWidth = 0.19;
// Minus half of pathFontSize, which lowers the text so that its middle, not its baseline, lies
// near the path.
constexpr double pathTextRaise = -0.075;
// The leading comma lets this be appended to an option list that already has an entry; the
// undimmed case appends an empty string instead.
constexpr std::string_view dimmedOpacity = ",opacity=0.35";
constexpr double turnOverRotation = 60;
constexpr double degreesPerRadian = 57.29577951308232;

// The math form of a Greek letter or the minus sign; a capital that looks like a Latin letter is
// that letter. Empty for every other character.
std::string_view mathSymbol(char32_t c) {
  // Indexed by distance from U+0391, so the unassigned U+03A2 needs its empty entry at index 17.
  // Without it, sigma and every capital after it would shift by one.
  static constexpr std::string_view capitals[] = {
      "A", "B", "\\Gamma", "\\Delta", "E", "Z", "H", "\\Theta", "I", "K", "\\Lambda", "M", "N", "\\Xi", "O", "\\Pi", "P",
      "", "\\Sigma", "T", "\\Upsilon", "\\Phi", "X", "\\Psi", "\\Omega"};
  static constexpr std::string_view smalls[] = {
      "\\alpha", "\\beta", "\\gamma", "\\delta", "\\varepsilon", "\\zeta", "\\eta", "\\theta", "\\iota",
      "\\kappa", "\\lambda", "\\mu", "\\nu", "\\xi", "o", "\\pi", "\\rho", "\\varsigma", "\\sigma",
      "\\tau", "\\upsilon", "\\varphi", "\\chi", "\\psi", "\\omega"};
  if (c >= 0x391 && c <= 0x3a9) return capitals[c - 0x391];
  if (c >= 0x3b1 && c <= 0x3c9) return smalls[c - 0x3b1];
  switch (c) {
    case 0x3d1: return "\\vartheta";
    case 0x3d5: return "\\phi";
    case 0x3d6: return "\\varpi";
    case 0x3f1: return "\\varrho";
    case 0x3f5: return "\\epsilon";
    case 0x2212: return "-";
    default: return {};
  }
}

// Whether pdflatex sets the character in OT1 text as it is, through the LaTeX kernel's UTF-8
// definitions: Latin-1 and Latin Extended-A but for the letters with ogonek, the eth, thorn,
// eng, barred and middle-dot letters and the guillemets, and a few typographic signs.
bool setInText(char32_t c) {
  static constexpr char32_t missing[] = {0xab,  0xbb,  0xd0,  0xde,  0xf0,  0xfe,  0x104, 0x105, 0x110, 0x111,
                                         0x118, 0x119, 0x126, 0x127, 0x12e, 0x12f, 0x138, 0x13f, 0x140, 0x149,
                                         0x14a, 0x14b, 0x166, 0x167, 0x172, 0x173, 0x17f};
  static constexpr char32_t signs[] = {0x237,  0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d,
                                       0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x20ac, 0x2122};
  // The block from U+00A0 to U+017F is accepted unless listed as missing, while everything outside
  // it is refused unless listed as a sign. C1 controls, U+0080 to U+009F, are therefore refused.
  if (c >= 0xa0 && c <= 0x17f) return std::find(std::begin(missing), std::end(missing), c) == std::end(missing);
  return std::find(std::begin(signs), std::end(signs), c) != std::end(signs);
}

// Canonical comparison matches the NFC keys of the node lookup, so two spellings of one accented
// id make a loop here and find the same node there.
bool isSelfLoop(const ChainEdge& edge) { return UnicodeText::canonicallyEqual(edge.from, edge.to); }


std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Keeps the sign of y, for points already in the picture's upward axis. Label shapes, whose y
// grows downward, go through pointTokens instead.
std::string point(const ChainPoint& p, NumberState& state) {
  return "(" + number(p.x, state) + "," + number(p.y, state) + ")";
}

// A missing control point becomes NaN, which number records in the state, so the export fails
// instead of drawing a wrong curve.
ChainPoint pointOrNaN(const std::optional<ChainPoint>& p) { return p.value_or(ChainPoint{NAN, NAN}); }

// The font of text set along a path.
std::string pathFont(NumberState& state) {
  return "\\fontfamily{phv}\\fontseries{m}\\fontshape{n}\\fontsize{" + number(pathFontSize, state) + "cm}{" +
         number(pathLineHeight, state) + "cm}\\selectfont";
}

// The part between the bars is a formatting command for the decoration, not printed text; it sets
// the font before the first character.
std::string textAlongPath(std::string_view options, std::string_view text, const std::string& path, NumberState& state) {
  return "\\path[decorate" + std::string(options) + ",decoration={text along path,text={|" + pathFont(state) + "|" +
         decorationText(text) + "},text align={align=center},text color=zelvoraGraph,raise=" + number(pathTextRaise, state) +
         "cm}] " + path + ";";
}

// A size in centimetres that shrinks with the name's UTF-16 length and is capped at 0.27. One or
// two units reach the cap; four give 0.48 / 2.48, about 0.194. An empty name counts as one unit,
// which avoids a division by zero.
double vertexNameSize(std::string_view name) {
  const double length = static_cast<double>(std::max<std::size_t>(Utf8::utf16Length(name), 1));
  return std::min(0.48 / (length * 0.62), 0.27);
}

// The nodes by canonical id.
using NodesByID = std::unordered_map<std::string, const ChainNode*>;

// The pointer refers into the graph's own node list, so it holds only while that list is
// unchanged. Null means no node has this id.
const ChainNode* findNode(const NodesByID& nodes, const std::string& id) {
  const auto found = nodes.find(UnicodeText::nfc(id));
  return found == nodes.end() ? nullptr : found->second;
}

// Holds references to the caller's graph, routes and labels, which must outlive it. It serves one
// run: that run moves labelLines out, and a non-finite mark in the state is never cleared.
struct Writer {
  const ChainGraph& graph;
  const ChainRouteMap& routes;
  const LabelsByEdgeID& labels;
  std::string_view selfLoopDisplay;
  NumberState state;
  std::vector<std::string> labelLines;

  std::string num(double value) { return number(value, state); }

  // The text runs along the far side of the loop in the label's reading direction (`rotation`
  // degrees, as placements measure it), so it reads upright on every side of its node.
  void selfLoopLabel(const ChainNode& node, const ChainRoute& route, double rotation, const std::string& text,
                     std::string_view opacity) {
    double width = ChainLabels::estimatedMetrics({text}, false, std::nullopt).width;
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as a negative
    // width does.
    if (!(width >= 0)) width = 0;
    const ChainSelfLoop loop = ChainSelfLoop::make(node, route, 0, nodeRadius);
    // Half the angle the text covers: an arc as long as the text spans width / radius, split
    // evenly about the far point. Width 0.4 on radius 0.4 gives 0.5 radians on each side.
    const double a = width / (2 * loop.radius);
    const double quarter = std::numbers::pi / 2;
    // From the start to the end the text runs along +perp at the loop's far point.
    const double reading = rotation * std::numbers::pi / 180;
    // The sign of the dot product between the loop's perp direction and the reading direction,
    // whose sine is negated because placement rotation runs opposite to the picture's angles. At
    // rotation 0 with perpX = -1 the result is -1, so the arc is reversed.
    const bool reversed = loop.perpX * std::cos(reading) - loop.perpY * std::sin(reading) < 0;
    ChainEdgeGeometry arc;
    arc.kind = "arc";
    arc.start = loop.point(reversed ? quarter - a : quarter + a);
    arc.end = loop.point(reversed ? quarter + a : quarter - a);
    arc.center = loop.center;
    arc.radius = loop.radius;
    arc.startAngle = std::atan2(arc.start.y - loop.center.y, arc.start.x - loop.center.x);
    // The sign is opposite to the change in the loop parameter from start to end, so the three
    // reversed choices must switch together or the arc would leave its end point.
    arc.sweepAngle = reversed ? -2 * a : 2 * a;
    const std::string path = pathText(arc, state);
    // A thick stroke in the gap colour hides the loop beneath the text. It must come before the
    // text, and its butt caps keep it from reaching past the arc.
    labelLines.push_back("\\draw[draw=zelvoraLabelGap,line width=" + num(loopLabelGapWidth) + "cm,line cap=butt" +
                         std::string(opacity) + "] " + path + ";");
    // A lone character stands upright on the loop's far point: turned with the loop, a "1" would
    // read as a dash.
    const std::string composed = UnicodeText::nfc(text);
    // True when the first scalar fills the whole string. Composing first lets a letter with a
    // separate accent count as one, provided a composed form exists. "1" is set upright, "0.50"
    // along the arc.
    if (!composed.empty() && Utf8::decode(composed, 0).length == composed.size())
      labelLines.push_back("\\node[text=zelvoraGraph,inner sep=0pt,outer sep=0pt,font={" + pathFont(state) + "}" +
                           std::string(opacity) + "] at " + point(loop.point(quarter), state) + " {" + escapeTeX(composed) + "};");
    else
      labelLines.push_back(textAlongPath(opacity, text, path, state));
  }

  // Needs exactly two texts, which edgeLabel checks before calling. It takes no opacity because
  // only self-loops are ever dimmed, and they take another branch.
  void reciprocalLabel(const ChainNode& from, const ChainNode& to, const ChainRoute& route, const ChainLabels::Placement& at,
                       const std::vector<std::string>& texts) {
    const std::vector<std::string> lines = ChainLabels::reciprocalLines(texts[0], texts[1], from, to, at.rotation);
    const ChainLabels::Metrics metrics = ChainLabels::estimatedMetrics(lines, true, std::nullopt);
    // Everything up to the end of the scope is in the label's own coordinates, with the placement
    // as origin. The rotation is negated because TikZ turns counterclockwise for positive angles.
    labelLines.push_back("\\begin{scope}[shift={(" + num(at.x) + "," + num(at.y) + ")},rotate=" + num(-at.rotation) + "]");
    // Only a route with both a side and a sagitta bends; if either is zero, the label is a plain
    // rectangle with two upright nodes and a straight arrow.
    if (route.side != 0 && route.sagitta != 0) {
      const ChainLabels::CurvedLabelShapes shapes =
          ChainLabels::curvedLabelPolylines(from, to, route, metrics, at.x, at.y, at.rotation, at.pathRatio);
      labelLines.push_back("\\fill[zelvoraLabelGap] " + joined(polygonPaths(shapes.backdropPolygons, state), " ") + ";");
      labelLines.push_back("\\fill[zelvoraGraph] " + joined(polygonPaths(shapes.arrowPolygons, state), " ") + ";");
      for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<ChainPoint> baseline = k < shapes.textPolylines.size() ? shapes.textPolylines[k] : std::vector<ChainPoint>{};
        labelLines.push_back(textAlongPath("", lines[2 * k], polygonPath(baseline, false, state), state));
      }
    } else {
      const double w = metrics.width, h = metrics.height;
      labelLines.push_back("\\fill[zelvoraLabelGap] (" + num(w * -0.5) + "," + num(h * -0.5) + ") rectangle (" + num(w * 0.5) +
                           "," + num(h * 0.5) + ");");
      labelLines.push_back("\\fill[zelvoraGraph] " +
                           joined(polygonPaths(ChainLabels::arrowPolygons(metrics.arrowWidth.value_or(NAN)), state), " ") + ";");
      for (std::size_t j : {0u, 2u}) {
        // On a steep label, from 60 degrees either way, the second text is turned half round
        // within the scope; at 59 degrees both texts face the same way.
        const bool turned = j == 2 && std::abs(at.rotation) >= turnOverRotation;
        // A missing line position becomes NaN, so the export ends in an error and the text is not
        // put at a made-up place.
        const double x = metrics.lineXs && j < metrics.lineXs->size() ? (*metrics.lineXs)[j] : NAN;
        const double y = j < metrics.lineYs.size() ? metrics.lineYs[j] : NAN;
        labelLines.push_back("\\node[text=zelvoraGraph,inner sep=0pt,outer sep=0pt,font={" + std::string(font10) +
                             "},rotate=" + (turned ? "180" : "0") + ",transform shape] at (" + num(x) + "," + num(-y) + ") {" +
                             scaledText(escapeTeX(lines[j]), labelTextSize, state) + "};");
      }
    }
    labelLines.push_back("\\end{scope}");
  }

  void plainLabel(const ChainLabels::Placement& at, const std::vector<std::string>& texts, std::string_view opacity) {
    const ChainLabels::Metrics metrics = ChainLabels::estimatedMetrics(texts, false, std::nullopt);
    // Each line is moved from the placement along the label's own downward direction. At rotation
    // 0, a placement (2, 1) with lineY 0.1 gives (2, 0.9); at rotation 90 the same line goes to
    // (1.9, 1).
    const double theta = at.rotation * -std::numbers::pi / 180;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const double lineY = k < metrics.lineYs.size() ? metrics.lineYs[k] : NAN;
      labelLines.push_back("\\node[zelvora label,rotate=" + num(-at.rotation) + std::string(opacity) + "] at (" +
                           num(at.x + std::sin(theta) * lineY) + "," + num(at.y - std::cos(theta) * lineY) + ") {" +
                           scaledText(escapeTeX(texts[k]), labelTextSize, state) + "};");
    }
  }

  void edgeLabel(const ChainEdge& edge, const ChainNode& from, const ChainNode& to, const ChainRoute& route,
                 const ChainLabels::PlacementsByEdgeID& placements, std::string_view opacity) {
    const auto entry = labels.find(edge.id);
    // No entry, an empty list or one empty text all mean no label, so a probability that could not
    // be computed leaves its edge without an empty gap box.
    if (entry == labels.end() || entry->second.empty()) return;
    const std::vector<std::string>& texts = entry->second;
    if (texts.size() == 1 && texts[0].empty()) return;
    const auto placed = placements.find(edge.id);
    // An edge that the placement step left out still gets its label, at the default spot for its
    // route.
    const ChainLabels::Placement at =
        placed != placements.end() ? placed->second : ChainLabels::defaultPlacement(from, to, route);
    if (isSelfLoop(edge))
      selfLoopLabel(from, route, at.rotation, texts[0], opacity);
    else if (graph.mode == "undirected" && texts.size() == 2)
      reciprocalLabel(from, to, route, at, texts);
    else
      plainLabel(at, texts, opacity);
  }

  Payload run(std::string_view graphColor, std::string_view backgroundColor, bool transparent) {
    NodesByID nodes;
    // emplace keeps the first node for a key, but validate has already refused ids that compose to
    // the same text. The pointers rely on graph.nodes staying as it is during the run.
    for (const ChainNode& node : graph.nodes) nodes.emplace(UnicodeText::nfc(node.id), &node);
    const std::vector<ChainEdge> visible = visibleEdges(graph.edges, selfLoopDisplay);
    const bool directed = graph.mode == "directed";

    ChainLabels::LinesByEdgeID lines;
    ChainLabels::MetricsByEdgeID metrics;
    // Goes over all edges, hidden loops included, so the lines and metrics given to place cover
    // more than the visible list passed beside them.
    for (const ChainEdge& edge : graph.edges) {
      const auto entry = labels.find(edge.id);
      if (entry == labels.end() || entry->second.empty()) continue;
      const std::vector<std::string>& texts = entry->second;
      const bool reciprocal = graph.mode == "undirected" && !isSelfLoop(edge) && texts.size() == 2;
      // The empty middle line reserves the arrow's row, so the measured label has the same
      // three-row layout that reciprocalLabel draws.
      std::vector<std::string> edgeLines = reciprocal ? std::vector<std::string>{texts[0], "", texts[1]} : texts;
      metrics[edge.id] = ChainLabels::estimatedMetrics(edgeLines, reciprocal, std::nullopt);
      lines[edge.id] = std::move(edgeLines);
    }
    const ChainLabels::PlacementsByEdgeID placements =
        ChainLabels::place(graph, visible, routes, lines, metrics, selfLoopDisplay == "hide", nodeRadius, 0, arrowTipSize);

    // The first character of a colour is cut off because the HTML colour model takes the six
    // digits alone. With a transparent background the gaps are still painted, in white, as they
    // must cover the line under the text.
    const std::string labelGap = transparent ? "FFFFFF" : std::string(backgroundColor.substr(1));
    // The colours are defined ahead of the styles that name them. A transparent export also leaves
    // the fill out of the vertex style, so whatever lies under a vertex shows through.
    std::vector<std::string> out = {
        "% Requires the preamble returned with this payload.",
        "% Coordinates and style dimensions are expressed in the caller's unitCm scale.",
        "\\begin{adjustbox}{max width=\\linewidth,center}",
        "\\begin{tikzpicture}[x=" + num(unitCm) + "cm,y=" + num(unitCm) + "cm]",
        "\\definecolor{zelvoraGraph}{HTML}{" + std::string(graphColor.substr(1)) + "}",
        "\\definecolor{zelvoraBackground}{HTML}{" + std::string(backgroundColor.substr(1)) + "}",
        "\\definecolor{zelvoraLabelGap}{HTML}{" + labelGap + "}",
        "\\tikzset{",
        "  zelvora edge/.style={draw=zelvoraGraph,line width=" + num(lineWidth) + "cm,line cap=round,line join=round},",
        "  zelvora arrow/.style={-{Triangle[length=" + num(arrowTipSize) + "cm,width=" + num(arrowTipSize) + "cm]}},",
        "  zelvora vertex/.style={circle,draw=zelvoraGraph,line width=" + num(lineWidth) + "cm,minimum size=" +
            num(vertexMinimumSize) + "cm,inner sep=0pt,outer sep=0pt" + (transparent ? "" : ",fill=zelvoraBackground") + "},",
        "  zelvora label/.style={text=zelvoraGraph,fill=zelvoraLabelGap,inner xsep=" + num(labelInnerXSep) +
            "cm,inner ysep=" + num(labelInnerYSep) + "cm,font={" + std::string(font10) + "}}",
        "}",
    };
    if (!transparent) {
      // The background lies under every node, edge and loop drawn, and their labels.
      const ChainBounds b = ChainCanvasBounds::paddedExtent(graph.nodes, visible, routes);
      out.push_back("\\fill[zelvoraBackground] (" + num(b.minX) + "," + num(b.minY) + ") rectangle (" + num(b.maxX) + "," +
                    num(b.maxY) + ");");
    }
    for (const ChainEdge& edge : visible) {
      const ChainNode* from = findNode(nodes, edge.from);
      const ChainNode* to = findNode(nodes, edge.to);
      if (from == nullptr || to == nullptr) throw ChainGraphError("Unknown edge endpoint.");
      const auto route = routes.find(edge.id);
      // Routes are looked up by the exact edge id, without the composing applied to node ids. A
      // drawn edge must have a route, whereas a missing label is no error.
      if (route == routes.end()) throw ChainGraphError("Missing resolved edge route.");
      const std::string_view opacity = isSelfLoop(edge) && selfLoopDisplay == "dim" ? dimmedOpacity : "";
      const ChainEdgeGeometry geometry = ChainRoutes::edgeGeometry(*from, *to, directed, route->second, {nodeRadius, 0});
      out.push_back("\\draw[zelvora edge" + std::string(directed ? ",zelvora arrow" : "") + std::string(opacity) + "] " +
                    pathText(geometry, state) + ";");
      // Only adds to labelLines; those lines join the output after the vertices, so no edge or
      // vertex drawn later can cover a label.
      edgeLabel(edge, *from, *to, route->second, placements, opacity);
    }
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
      const ChainNode& node = graph.nodes[i];
      // The TikZ name comes from the node's position, zev0, zev1 and so on, because an id may hold
      // characters that TikZ does not accept in a name.
      out.push_back("\\node[zelvora vertex,text=zelvoraGraph,font={" + std::string(font10) + "\\bfseries}] (zev" +
                    std::to_string(i) + ") at (" + num(node.x) + "," + num(node.y) + ") {" +
                    scaledText(escapeTeX(node.name), vertexNameSize(node.name), state) + "};");
    }
    out.insert(out.end(), std::make_move_iterator(labelLines.begin()), std::make_move_iterator(labelLines.end()));
    out.push_back("\\end{tikzpicture}");
    out.push_back("\\end{adjustbox}");
    // Checked only after every line is built, since number cannot stop the writing itself. The
    // throw keeps text containing "NaN" from being returned.
    if (state.nonFinite) throw ChainGraphError("TikZ coordinates must be finite.");
    return {joined(out, "\n"), std::string(preambleText)};
  }
};

// The NUL between the ids keeps pairs apart that would otherwise run together, such as "ab", "c"
// and "a", "bc". The order matters: swapped ends give the reverse edge's key.
std::string endsKey(const std::string& from, const std::string& to) { return UnicodeText::nfc(from) + '\0' + UnicodeText::nfc(to); }

// The label text of one edge's exact probability; empty when it cannot be computed.
std::string probabilityText(const ChainGraph& graph, const ChainEdge& edge, std::string_view display) {
  try {
    const ExactRational probability = graph.edgeProbability(edge);
    // Any display other than "fraction" gives two decimals, so one third reads "0.33".
    return display == "fraction" ? probability.description() : toFixedString(probability.doubleValue(), 2);
  } catch (const ChainGraphError&) {
    return {};
  }
}

}  // namespace

std::string Payload::jsonText() const {
  std::string out;
  CanvasJSON::ObjectWriter object(out);
  object.string("tikz", tikz);
  object.string("preamble", preamble);
  object.close();
  return out;
}

// Reads the same two member names that jsonText writes, so a name changed in one must change in
// the other.
Payload Payload::fromJSON(const ChainValue& json) {
  const CanvasJSON::ObjectReader members(json, "TikZ payload");
  return {members.string("tikz"), members.string("preamble")};
}

void validate(const ChainGraph& graph, std::string_view selfLoopDisplay, std::string_view graphColor,
              std::string_view backgroundColor) {
  if (graph.mode != "directed" && graph.mode != "undirected") throw ChainGraphError("Invalid graph mode.");
  if (selfLoopDisplay != "show" && selfLoopDisplay != "dim" && selfLoopDisplay != "hide")
    throw ChainGraphError("Explicit self-loop visibility is required.");
  if (!ChainExportAppearance::isSixDigitHexColor(graphColor) || !ChainExportAppearance::isSixDigitHexColor(backgroundColor))
    throw ChainGraphError("Colors must be six-digit hex values.");
  // Ids are compared in composed form, so two spellings of the same accented id count as
  // duplicates and leave the set smaller than the node list.
  std::unordered_set<std::string> ids;
  for (const ChainNode& node : graph.nodes) ids.insert(UnicodeText::nfc(node.id));
  if (ids.size() != graph.nodes.size()) throw ChainGraphError("Duplicate vertex IDs.");
}

std::vector<ChainEdge> visibleEdges(const std::vector<ChainEdge>& edges, std::string_view selfLoopDisplay) {
  // Only "hide" removes edges; "dim" keeps loops in the list and fades them when they are drawn.
  if (selfLoopDisplay != "hide") return edges;
  std::vector<ChainEdge> visible;
  for (const ChainEdge& edge : edges)
    if (!isSelfLoop(edge)) visible.push_back(edge);
  return visible;
}

std::string number(double value, NumberState& state) {
  if (!std::isfinite(value)) {
    state.nonFinite = true;
    return "NaN";
  }
  // Rounding to nine decimals and parsing back drops trailing zeros and floating-point noise: 0.1
  // + 0.2 becomes "0.300000000" and prints as "0.3". If the parse fails, the unrounded value is
  // printed.
  const double rounded = CLocaleNumber::parseDouble(toFixedString(value, 9)).value_or(value);
  return ChainJavaScriptJSON::numberText(rounded);
}

std::string scaledText(std::string_view text, double size, NumberState& state) {
  // Converts centimetres to TeX points, 72.27 to the inch, and divides by the 10pt font. A size of
  // 0.15 is about 4.268pt, giving a factor of 0.426791339. The text is inserted as it is, so
  // callers must escape it first.
  return "\\scalebox{" + number(size * 72.27 / 2.54 / 10, state) + "}{" + std::string(text) + "}";
}

// Any kind but "line" and "cubic" is written as an arc, and an absent angle or radius then marks
// the state as non-finite. TikZ starts the arc at the current point and takes degrees: a sweep of
// -1 radian prints as -57.295779513. The arc's end point is not written.
std::string pathText(const ChainEdgeGeometry& geometry, NumberState& state) {
  const std::string start = point(geometry.start, state);
  if (geometry.kind == "line") return start + " -- " + point(geometry.end, state);
  if (geometry.kind == "cubic")
    return start + " .. controls " + point(pointOrNaN(geometry.c1), state) + " and " + point(pointOrNaN(geometry.c2), state) +
           " .. " + point(geometry.end, state);
  return start + " arc[start angle=" + number(geometry.startAngle.value_or(NAN) * degreesPerRadian, state) +
         ",delta angle=" + number(geometry.sweepAngle.value_or(NAN) * degreesPerRadian, state) +
         ",radius=" + number(geometry.radius.value_or(NAN), state) + "]";
}

// Flips y, since label shapes measure it downward and TikZ upward: (1, 2) and (3, -1) become
// "(1,-2)" and "-- (3,1)".
std::vector<std::string> pointTokens(const std::vector<ChainPoint>& points, NumberState& state) {
  std::vector<std::string> tokens;
  tokens.reserve(points.size());
  for (const ChainPoint& p : points)
    tokens.push_back((tokens.empty() ? "(" : "-- (") + number(p.x, state) + "," + number(-p.y, state) + ")");
  return tokens;
}

std::string polygonPath(const std::vector<ChainPoint>& points, bool closed, NumberState& state) {
  std::vector<std::string> tokens = pointTokens(points, state);
  if (closed) {
    // The cycle draws the closing segment itself, so a repeated first point at the end is dropped
    // to avoid a zero-length side.
    if (!points.empty() && points.front() == points.back()) tokens.pop_back();
    tokens.emplace_back("-- cycle");
  }
  return joined(tokens, " ");
}

std::vector<std::string> polygonPaths(const std::vector<std::vector<ChainPoint>>& polygons, NumberState& state) {
  std::vector<std::string> paths;
  paths.reserve(polygons.size());
  for (const std::vector<ChainPoint>& polygon : polygons) paths.push_back(polygonPath(polygon, true, state));
  return paths;
}

std::string escapeTeX(std::string_view text) {
  const std::string composed = UnicodeText::nfc(text);
  std::string out;
  out.reserve(composed.size());
  for (std::size_t i = 0; i < composed.size();) {
    const Utf8::Scalar scalar = Utf8::decode(composed, i);
    const char32_t c = scalar.value;
    if (c < 0x80) {
      // The escape table is searched before the control characters are handled, so an entry in it
      // wins over the replacements below.
      const auto* escape =
          std::find_if(std::begin(texEscapes), std::end(texEscapes), [c](const auto& row) { return char32_t(row.first) == c; });
      if (escape != std::end(texEscapes))
        out += escape->second;
      else if (c == '\t' || c == '\n' || c == '\r')
        out += ' ';
      else
        out += c < 0x20 || c == 0x7f ? '?' : char(c);
    } else if (const std::string_view math = mathSymbol(c); !math.empty()) {
      // Greek capitals shaped like Latin letters, and omicron, are set as ordinary text. The minus
      // is also one character long but must stay in math, where "-" prints as a minus sign and not
      // a hyphen.
      const bool latinLetter = math.size() == 1 && math != "-";
      out += latinLetter ? std::string(math) : "\\ensuremath{" + std::string(math) + "}";
    } else if (setInText(c)) {
      out += composed.substr(i, scalar.length);
    } else {
      out += '?';
    }
    i += scalar.length;
  }
  return out;
}

std::string decorationText(std::string_view text) {
  // Composed first: an accent typed as its own mark would otherwise stand alone, unsettable.
  const std::string composed = UnicodeText::nfc(text);
  std::string out;
  for (std::size_t i = 0; i < composed.size();) {
    const std::size_t length = Utf8::decode(composed, i).length;
    // Braces make each character one unit for the decoration, even when its escape is a command of
    // several tokens; "ab" becomes "{a}{b}".
    out += "{" + escapeTeX(std::string_view(composed).substr(i, length)) + "}";
    i += length;
  }
  return out;
}

Payload chainPayload(const ChainGraph& graph, std::string_view probabilityDisplay, std::string_view selfLoopDisplay,
                     std::string_view graphColor, std::string_view backgroundColor, bool transparent) {
  // write validates again, but the pairing and routing here come first and should not run on a
  // graph that would be refused.
  validate(graph, selfLoopDisplay, graphColor, backgroundColor);
  const bool undirected = graph.mode == "undirected";
  // A copy, so that reducing the edges of an undirected chain leaves the caller's graph, still
  // needed below for probabilities, untouched.
  ChainGraph exported = graph;
  if (undirected) {
    std::unordered_set<std::string> seen;
    exported.edges = uniqueUnorderedPairs(graph.edges, seen);
  }
  const ChainRouteMap routes = ChainRoutes::routes(exported, std::nullopt);
  LabelsByEdgeID labels;
  if (probabilityDisplay != "hide") {
    // The first edge of the whole list for each ordered pair of endpoints.
    std::unordered_map<std::string, const ChainEdge*> firstByEnds;
    // Built from the full list, because the reverse edges looked up here may have been dropped
    // from the exported one. emplace keeps the first edge when a pair of ends repeats.
    if (undirected)
      for (const ChainEdge& edge : graph.edges) firstByEnds.emplace(endsKey(edge.from, edge.to), &edge);
    for (const ChainEdge& edge : exported.edges) {
      // Asks the original graph, not the reduced copy, so the dropped edges still belong to the
      // graph the probability is taken from.
      const std::string text = probabilityText(graph, edge, probabilityDisplay);
      if (undirected && !isSelfLoop(edge)) {
        const auto reverse = firstByEnds.find(endsKey(edge.to, edge.from));
        // The edge's own direction comes first, the opposite one second, which is the order
        // reciprocalLabel receives. With no reverse edge in the list, both texts show this edge's
        // probability.
        labels[edge.id] = {text, probabilityText(graph, reverse == firstByEnds.end() ? edge : *reverse->second, probabilityDisplay)};
      } else {
        labels[edge.id] = {text};
      }
    }
  }
  return write(exported, routes, labels, selfLoopDisplay, graphColor, backgroundColor, transparent);
}

// Takes the edges as given, without reducing undirected ones to one per pair; routes and labels
// must be keyed by the same edge ids as the graph.
Payload routedPayload(const ChainGraph& graph, const ChainRouteMap& routes, const LabelsByEdgeID& labels,
                      std::string_view selfLoopDisplay, std::string_view graphColor, std::string_view backgroundColor,
                      bool transparent) {
  return write(graph, routes, labels, selfLoopDisplay, graphColor, backgroundColor, transparent);
}

Payload write(const ChainGraph& graph, const ChainRouteMap& routes, const LabelsByEdgeID& labels,
              std::string_view selfLoopDisplay, std::string_view graphColor, std::string_view backgroundColor,
              bool transparent) {
  // Runs before any drawing because the writer relies on it for unique node ids and for colours
  // long enough to lose their first character.
  validate(graph, selfLoopDisplay, graphColor, backgroundColor);
  Writer writer{graph, routes, labels, selfLoopDisplay, {}, {}};
  return writer.run(graphColor, backgroundColor, transparent);
}

}  // namespace ChainTikzExport
