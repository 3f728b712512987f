/*
 * Turns a graph into a cache key and an analyze request, and an analyze result into panel rows.
 * Names and edge ids go into the request but not into the key, so graphs that differ only in these
 * share one cached result.
 */
#include "Graphs/GraphsPropertiesData.hpp"

#include <algorithm>

#include "Engine/EngineClientError.hpp"

namespace zelvora::GraphsPropertiesData {

TopologyKey topologyKey(const GraphsGraph& graph) {
  TopologyKey key;
  key.mode = graph.mode;
  const bool undirected = graph.mode == "undirected";
  for (const ChainNode& node : graph.nodes) key.nodes.push_back(node.id);
  for (const GraphsEdge& edge : graph.edges) {
    TopologyKey::Edge ends{edge.from, edge.to};
    // An undirected edge from b to a gets the same key as one from a to b; in a directed graph
    // they stay different.
    if (undirected && ends.to < ends.from) std::swap(ends.from, ends.to);
    key.edges.push_back(std::move(ends));
  }
  // Sorting makes the key independent of the order in which nodes and edges were added.
  std::ranges::sort(key.nodes);
  std::ranges::sort(key.edges);
  return key;
}

EngineJSON input(const GraphsGraph& graph) {
  EngineJSON::Array nodes;
  for (const ChainNode& node : graph.nodes) nodes.push_back(EngineJSON::Object{{"id", node.id}, {"name", node.name}});
  EngineJSON::Array edges;
  // The weight is the same for each edge, so the result cannot depend on real weights, which the
  // key leaves out.
  for (const GraphsEdge& edge : graph.edges)
    edges.push_back(EngineJSON::Object{{"id", edge.id}, {"from", edge.from}, {"to", edge.to}, {"weight", "1"}});
  return EngineJSON::Object{{"mode", graph.mode}, {"nodes", std::move(nodes)}, {"edges", std::move(edges)}};
}

// A missing or wrongly typed required member throws before anything is returned, so the panel
// never gets a partial list.
std::vector<Row> rows(const EngineJSON& result) {
  const auto incomplete = [] { return EngineClientError::invalidResponse("Graph properties result is incomplete."); };
  if (!result.objectPayload()) throw incomplete();
  const auto text = [&](std::string_view key) {
    const EngineJSON* value = result.member(key);
    if (!value || !value->stringPayload()) throw incomplete();
    return *value->stringPayload();
  };
  const EngineJSON* directedValue = result.member("directed");
  if (!directedValue || !directedValue->boolPayload()) throw incomplete();
  const bool directed = *directedValue->boolPayload();
  std::vector<Row> rows;
  rows.push_back({"Connectivity", text("connectivity"), false});
  const std::string componentsLabel = text("componentsLabel");
  const EngineJSON* components = result.member("components");
  if (!components || !components->integerPayload()) throw incomplete();
  rows.push_back({componentsLabel, std::to_string(*components->integerPayload()), false});
  rows.push_back({"Cycles", text("cycles"), false});
  if (!directed) {
    const EngineJSON* bipartite = result.member("bipartite");
    if (!bipartite || !bipartite->stringPayload()) throw EngineClientError::invalidResponse("Graph bipartiteness result is missing.");
    rows.push_back({"Bipartite", *bipartite->stringPayload(), false});
  }
  const EngineJSON* treeForest = result.member("treeForest");
  // Unlike the members above, a missing text here gives a dash, not an error. The row is marked
  // unavailable for directed graphs even when a text is present.
  rows.push_back({"Tree / Forest", treeForest && treeForest->stringPayload() ? *treeForest->stringPayload() : "\u2014", directed});
  return rows;
}

} // namespace zelvora::GraphsPropertiesData
