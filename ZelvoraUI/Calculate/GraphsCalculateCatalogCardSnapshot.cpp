/*
 * Draws a card's graph text in one pass: parse, move the nodes, produce a base snapshot, then
 * replace its edge labels, bounds and cut path. The moves come first because both the base
 * snapshot and the chain graph used for contours and routes are built from the moved graph.
 * Drawing all of a card's texts repeats this for each one, with the same positions, labels and cut
 * applied every time.
 */
#include "Calculate/GraphsCalculateCatalogCard.hpp"

#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainCutContours.hpp"
#include "Canvas/ChainRoutes.hpp"
#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsTextParser.hpp"
#include "Text/CanvasTextMetrics.hpp"

#include <unordered_set>

namespace zelvora {

namespace {

constexpr double labelFontSize = 0.26;

// Puts nothing between the lines, so "1" and "2" become "12".
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line;
  return text;
}

}  // namespace

// The parameter hides the member of the same name, so a variant's text is drawn here rather than
// the card's own.
ChainCanvasSnapshot GraphsCalculateCatalogCard::snapshot(const std::string& text) const {
  GraphsGraph graph = GraphsTextParser::parse(text);
  if (positions && !positions->empty()) {
    for (auto& node : graph.nodes) {
      // Matching is by name. A node without an entry keeps its parsed place, and an entry for an
      // unknown name has no effect. In the shortest-path card, h is written at -4 -1 and drawn at
      // -3 0.
      const auto found = positions->find(node.name);
      if (found == positions->end()) continue;
      node.x = found->second.x;
      node.y = found->second.y;
    }
  }
  // The presence of edgeLabels is enough, even as an empty list: the maximum-flow card leaves out
  // weights and is still drawn weighted.
  const bool weighted = weights.value_or(false) || edgeLabels.has_value();
  const GraphsCanvasDisplayOptions options{weighted, "show", "show", std::nullopt, false};
  const auto measure = [](const std::vector<std::string>& lines, double fontSize) -> std::optional<double> {
    return CanvasTextMetrics::maximumWidth(lines, fontSize);
  };
  const ChainCanvasSnapshot base =
      GraphsCanvasProducer::snapshot(graph, options, std::nullopt, std::nullopt, false, std::nullopt, measure, std::nullopt);

  std::vector<ChainCanvasSnapshot::Edge> edges = base.edges;
  if (weighted) {
    // Labels are paired with edges by position, so the third entry "2/4" of the maximum-flow card
    // goes to its third edge, a to c.
    for (std::size_t index = 0; index < edges.size(); ++index) {
      auto& edge = edges[index];
      // Refers to the untouched base drawing, not to the copy being edited, so the old position,
      // rotation and lines stay readable while the new label is built.
      const auto& old = base.edges[index].label;
      // A list shorter than the edges leaves the rest with their own weight text.
      std::string line = edgeLabels && index < edgeLabels->size() ? (*edgeLabels)[index] : joined(old.lines);
      ChainCanvasSnapshot::Label label;
      label.x = old.x;
      label.y = old.y;
      label.rotation = old.rotation;
      label.fontSize = labelFontSize;
      // Measured before the line is moved into the label below; after the move the string no
      // longer has a dependable content.
      label.width = CanvasTextMetrics::maximumWidth({line}, labelFontSize);
      label.height = 0.32;
      label.lineXs = {0};
      label.lineYs = {0};
      label.lines = {std::move(line)};
      edge.label = std::move(label);
      edge.straightObstructed.reset();
    }
  }

  // The chain graph as the nodes now stand.
  ChainGraph chain = GraphsCanvasProducer::chainGraph(graph);
  // Contours, routes and bounds below all read these nodes, so the coordinates taken from
  // positions apply to them too.
  chain.nodes = graph.nodes;
  std::unordered_set<std::string> cutIDs;
  if (cut) {
    for (const auto& node : chain.nodes) {
      // The card names the cut by node name while the contour code takes ids. Names that the graph
      // does not have are passed over.
      if (std::find(cut->begin(), cut->end(), node.name) != cut->end()) cutIDs.insert(node.id);
    }
  }
  std::vector<std::vector<ChainPoint>> contours;
  if (!cutIDs.empty()) contours = ChainCutContours::contours(chain, cutIDs, std::nullopt);
  const ChainRouteMap routes = ChainRoutes::routes(chain, std::nullopt);

  ChainCanvasSnapshot result = base;
  result.edges = std::move(edges);
  // The base frame is replaced by one computed with the cut contours as well as the nodes and
  // routes. Without a cut the contour list is empty and the cut path stays absent.
  result.bounds = ChainCanvasBounds::drawingBounds(chain.nodes, chain.edges, routes, contours, 0.4, std::nullopt).first;
  result.cutPath = contours.empty() ? std::nullopt : std::optional(ChainCutContours::svgPath(contours, true));
  return result;
}

std::vector<ChainCanvasSnapshot> GraphsCalculateCatalogCard::snapshots() const {
  std::vector<ChainCanvasSnapshot> drawings;
  for (const auto& text : texts()) drawings.push_back(snapshot(text));
  return drawings;
}

}  // namespace zelvora
