#pragma once

#include <compare>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsGraph.hpp"

namespace zelvora {

// The analyze input of a graph, its topology (the part of a graph its properties depend on) and
// the panel rows of an analyze result.
namespace GraphsPropertiesData {

// Mode, sorted node ids and sorted edge ends, compared bytewise; names, positions, edge ids,
// weights and routing are left out.
struct TopologyKey {
  struct Edge {
    std::string from;
    std::string to;
    friend auto operator<=>(const Edge&, const Edge&) = default;
  };
  std::string mode;
  std::vector<std::string> nodes;
  std::vector<Edge> edges;  // undirected ends ordered, duplicates and self-loops kept
  friend auto operator<=>(const TopologyKey&, const TopologyKey&) = default;
};

struct Row {
  std::string label;
  std::string value;
  bool unavailable = false;  // the row does not apply
  friend bool operator==(const Row&, const Row&) = default;
};

TopologyKey topologyKey(const GraphsGraph& graph);
// {"mode", "nodes": [{"id", "name"}], "edges": [{"id", "from", "to", "weight": "1"}]}.
EngineJSON input(const GraphsGraph& graph);
// Throws EngineClientError.invalidResponse for an incomplete result.
std::vector<Row> rows(const EngineJSON& result);

} // namespace GraphsPropertiesData

} // namespace zelvora
