/*
 * Turns a graph text into a normalized graph and a canvas snapshot in one pass, all inside the
 * constructor. The counts and the viewport fit are then worked out from that snapshot on each
 * call, not from the graph.
 */
#include "Graphs/GraphsWorkspacePreview.hpp"

#include <algorithm>

#include "Graphs/GraphsCanvasProducer.hpp"
#include "Graphs/GraphsGraphModel.hpp"
#include "Graphs/GraphsSource.hpp"
#include "Graphs/GraphsTextParser.hpp"

namespace zelvora {

const std::string GraphsWorkspacePreview::source = "undirected\ncartesian\nnode A -2 1\nnode B 0 1\nnode C 2 1\nnode D 0 -1\n"
                                                   "edge A B\nedge B C\nedge A D\nedge D C";

// Members are initialized in their declaration order, and the snapshot is built from the graph
// member, so graph must stay declared before snapshot. Inside the initializers, options means the
// parameter, as the member is set last.
GraphsWorkspacePreview::GraphsWorkspacePreview(
    const std::string& text, const GraphsCanvasDisplayOptions& options,
    const std::function<std::optional<double>(const std::vector<std::string>&, double)>& measureTextWidth)
    : graph(GraphsGraphModel(GraphsTextParser::parse(text), GraphsSource::nowMilliseconds()).normalizedGraph()),
      snapshot(GraphsCanvasProducer::snapshot(graph, options, std::nullopt, std::nullopt, false, std::nullopt, measureTextWidth,
                                              std::nullopt)),
      options(options) {}

int GraphsWorkspacePreview::stateCount() const { return static_cast<int>(snapshot.nodes.size()); }

int GraphsWorkspacePreview::selfLoopCount() const {
  return static_cast<int>(std::ranges::count_if(snapshot.edges, [](const auto& edge) { return edge.from == edge.to; }));
}

// Self loops are subtracted only when the snapshot hides them: five edges with two self loops give
// 3 under "hide" and 5 under any other setting.
int GraphsWorkspacePreview::visibleEdgeCount() const {
  const int edges = static_cast<int>(snapshot.edges.size());
  return snapshot.selfLoopDisplay == "hide" ? edges - selfLoopCount() : edges;
}

ChainBounds GraphsWorkspacePreview::fitViewport(double width, double height) const { return GraphsSource::fit(snapshot, width, height); }

} // namespace zelvora
