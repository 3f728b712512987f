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

#include "Canvas/ChainCanvasDisplayOptions.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Chain/ChainGraph.hpp"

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
// `routes` are used as given when present.
ChainCanvasSnapshot snapshot(const ChainGraph& graph, const ChainCanvasDisplayOptions& options,
                             const std::optional<std::string>& graphJSON = std::nullopt,
                             const std::optional<std::string>& text = std::nullopt, bool reportsObstruction = false,
                             const std::optional<std::unordered_map<std::string, double>>& labelWidths = std::nullopt,
                             const ChainLabelWidthMeasure& measureTextWidth = nullptr,
                             const std::optional<ChainRouteMap>& routes = std::nullopt);

// The font size of a node name: smaller for longer names, at most 0.27.
double nodeFontSize(const std::string& name);

}  // namespace ChainCanvasProducer
