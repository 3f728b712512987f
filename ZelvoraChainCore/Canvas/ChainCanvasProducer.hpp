#pragma once
// Turns a chain into its drawable canvas snapshot: checks the graph, normalises the display
// choices, routes the edges (or takes the caller's routes), writes the probability texts, lays
// out and places the labels, builds every drawn edge, sizes the node names and adds the bounds
// and the arrow marker.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Canvas/ChainCanvasBounds.hpp"
#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainLabelPlacementCache.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"
#include "Chain/ChainMovedNodeTexts.hpp"

// Measures a label's lines at a font size in canvas units; nothing when it cannot.
using ChainLabelWidthMeasure = std::function<std::optional<double>(const std::vector<std::string>&, double)>;

namespace ChainCanvasProducer {

inline constexpr double nodeRadius = 0.33;
inline constexpr double directedEndInset = 0.08;
inline constexpr double arrowShaftInset = 0.1276;
inline constexpr double maxNodeLabelFontSize = 0.27;
inline constexpr double edgeLabelFontSize = 0.15;

// Throws ChainGraphError "The Chain graph is invalid." for repeated node ids, repeated drawn edge
// ids or a coordinate that is not finite. `labelWidths` are label widths measured by the caller;
// `routes` are used as given when present. `placementCache`, used only with a `graphJSON` (which
// must then be the text of `graph`), keeps the labels' placement for the next snapshot of the same
// graph, routes and texts.
ChainCanvasSnapshot snapshot(const ChainGraph& graph, const ChainCanvasDisplayOptions& options,
                             const std::optional<std::string>& graphJSON = std::nullopt,
                             const std::optional<std::string>& text = std::nullopt, bool reportsObstruction = false,
                             const std::optional<std::unordered_map<std::string, double>>& labelWidths = std::nullopt,
                             const ChainLabelWidthMeasure& measureTextWidth = nullptr,
                             const std::optional<ChainRouteMap>& routes = std::nullopt,
                             ChainLabelPlacementCache* placementCache = nullptr);

// The snapshot of `graph`, which is the graph of `unmoved` with the node `nodeID` placed elsewhere,
// as a drag shows it: what `snapshot` gives with these routes, but for the labels, which are not
// laid out again. The edges of the moved node are built anew with their labels at the default
// place along them; every other edge keeps its label from `unmoved`. No graph check is made.
// `fixedBounds`, kept by the caller beside `unmoved` through the steps of one drag, holds the part
// of the bounds the other nodes and edges make, measured at the first step; the steps that follow
// measure only the moved node and its edges. `fixedTexts`, kept the same way, holds what of the
// graph's JSON and chain texts the node's place does not change.
ChainCanvasSnapshot movedNodeSnapshot(const ChainCanvasSnapshot& unmoved, const ChainGraph& graph, const std::string& nodeID,
                                      const ChainCanvasDisplayOptions& options, const ChainRouteMap& routes, bool reportsObstruction,
                                      const ChainLabelWidthMeasure& measureTextWidth = nullptr,
                                      std::optional<ChainCanvasBounds::FixedPart>* fixedBounds = nullptr,
                                      std::optional<ChainMovedNodeTexts>* fixedTexts = nullptr);

// Makes the fixed parts movedNodeSnapshot keeps through a drag of the node `nodeID` of `graph`
// (the node's place does not enter them), where those given are not of this graph and node: made
// as the node is pressed, the drag's first step measures the moved node and its edges alone.
void prepareMovedNode(const ChainGraph& graph, const std::string& nodeID, const ChainCanvasDisplayOptions& options, const ChainRouteMap& routes,
                      std::optional<ChainCanvasBounds::FixedPart>& fixedBounds, std::optional<ChainMovedNodeTexts>& fixedTexts);

// The font size of a node name: smaller for longer names, at most 0.27.
double nodeFontSize(const std::string& name);

}  // namespace ChainCanvasProducer
