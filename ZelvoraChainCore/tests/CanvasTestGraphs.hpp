#pragma once
// Placed graphs for the canvas geometry tests: nodes "id x y", edges as in ChainTestGraphs.

#include <sstream>

#include "ChainTestGraphs.hpp"

namespace CanvasTestGraphs {

inline ChainGraph placed(const ChainTestGraphs::Strings& nodes, const ChainTestGraphs::Strings& edges,
                         std::string mode = "directed") {
  ChainTestGraphs::Strings ids;
  std::vector<std::pair<double, double>> positions;
  for (const std::string& text : nodes) {
    std::istringstream in(text);
    std::string id;
    double x = 0, y = 0;
    in >> id >> x >> y;
    ids.push_back(id);
    positions.emplace_back(x, y);
  }
  ChainGraph graph = ChainTestGraphs::chain(ids, edges, std::move(mode));
  for (std::size_t i = 0; i < positions.size(); ++i) {
    graph.nodes[i].x = positions[i].first;
    graph.nodes[i].y = positions[i].second;
  }
  return graph;
}

}  // namespace CanvasTestGraphs
