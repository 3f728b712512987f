#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/EngineJSON.hpp"

#include "Canvas/ChainCanvasSnapshot.hpp"

struct NativeChainCanvasPresentation;
struct NativeChainCanvasStyle;

namespace zelvora {

// One card of the graph-algorithm catalogue: a small example graph and the marks that show one
// algorithm's outcome on it. Every field but the key and the name is optional, and a field the
// document leaves out stays absent, which is not the same as an empty list.
struct GraphsCalculateCatalogCard {
  // Cartesian coordinates that replace a node's coordinates from the graph text before drawing.
  struct Position {
    double x = 0;
    double y = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  // One of several drawings of the card, with its own graph text.
  struct Variant {
    std::string text;
    friend bool operator==(const Variant&, const Variant&) = default;
  };
  // An edge of the outcome as [source name, target name].
  using NodePair = std::pair<std::string, std::string>;

  std::string key;
  std::string name;
  std::optional<std::string> text;
  std::optional<std::map<std::string, Position, std::less<>>> positions;
  // When present, every node outside the list is drawn dimmed.
  std::optional<std::vector<std::string>> visitedNodes;
  std::optional<std::vector<std::string>> highlightedNodes;
  // When non-empty, every other edge is drawn dimmed.
  std::optional<std::vector<NodePair>> highlightedEdges;
  std::optional<std::vector<std::string>> walkers;
  std::optional<std::vector<std::string>> targets;
  std::optional<bool> weights;
  // One label per edge line of the graph text; its presence makes the drawing weighted.
  std::optional<std::vector<std::string>> edgeLabels;
  // The opacity of the dimmed edges; see dimmedEdgeOpacity.
  std::optional<double> contextOpacity;
  // The nodes on one side of a cut, drawn inside a contour.
  std::optional<std::vector<std::string>> cut;
  // Carried with the card only: neither preparation nor presentation reads it.
  std::optional<std::vector<std::string>> order;
  // When present, the variants' texts take the place of text.
  std::optional<std::vector<Variant>> variants;

  const std::string& id() const { return key; }
  // The texts the card is drawn from, one snapshot each: the variants' texts when there are
  // variants (none for an empty list), otherwise the text, or the empty text without one.
  std::vector<std::string> texts() const;
  double dimmedEdgeOpacity() const { return contextOpacity.value_or(0.4); }

  // The drawing of one of the card's texts: the graph text parsed, its nodes moved to `positions`,
  // drawn with every label and loop shown; a weighted drawing labels each edge with one small line
  // (its `edgeLabels` entry, else its weight); the `cut` nodes inside a contour; framed to the
  // drawing. Throws the parser's and the drawing's errors.
  ChainCanvasSnapshot snapshot(const std::string& text) const;
  // The drawing of each of the card's texts, in order; the first failure ends it.
  std::vector<ChainCanvasSnapshot> snapshots() const;

  // The drawing state that marks the algorithm's outcome on one of the card's drawings: no grid;
  // edges off the highlighted ones in a muted colour at the dimmed opacity; every node annotated,
  // unvisited ones in a dim text colour, highlighted ones outlined in the error colour, walkers
  // with the start marker and targets ringed.
  NativeChainCanvasPresentation presentation(const ChainCanvasSnapshot& snapshot, const NativeChainCanvasStyle& style) const;

  // "key" and "name" are required, every other member is read only when present, and members the
  // card does not know are ignored. Throws EngineJSON::DecodingError naming the member's path.
  static GraphsCalculateCatalogCard fromJSON(const EngineJSON& value, const std::string& path = "");
  // The same members, the optional ones only when present.
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsCalculateCatalogCard&, const GraphsCalculateCatalogCard&) = default;
};

} // namespace zelvora
