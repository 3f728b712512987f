#pragma once
// Draws a graphs-workspace graph through the chain canvas: checks it, turns it into a chain graph,
// chooses the label display and writes each edge's exact weight label.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Canvas/ChainRoute.hpp"
#include "Graphs/GraphsCanvasDisplayOptions.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace GraphsCanvasProducer {

using MeasureTextWidth = std::function<std::optional<double>(const std::vector<std::string>&, double)>;

// Throws ChainGraphError "The Graphs graph is invalid." (repeated or unknown ids, a coordinate that
// is not finite); JSON writer and assembly errors pass through. Absent texts and routes are made
// here.
ChainCanvasSnapshot snapshot(const GraphsGraph& graph, const GraphsCanvasDisplayOptions& options,
                             const std::optional<std::string>& graphJSON, const std::optional<std::string>& text, bool diagnostics,
                             const std::optional<std::unordered_map<std::string, double>>& labelWidths,
                             const MeasureTextWidth& measureTextWidth, const std::optional<ChainRouteMap>& routes);

// The chain graph a graph is drawn as (also what its routes are computed from).
ChainGraph chainGraph(const GraphsGraph& graph);

}  // namespace GraphsCanvasProducer
