#include "Canvas/ChainRouteCache.hpp"

#include "Canvas/ChainRoutes.hpp"

// Texts are compared byte for byte: stricter than canonical equality, so a key that differs only
// in its Unicode form routes again rather than handing back routes stored under other id bytes.
const ChainRouteMap& ChainRouteCache::routes(const ChainGraph& graph, std::optional<double> strength) {
  Key key{graph.mode, graph.grid, graph.angularDivisions, graph.polarAxis, strength, {}, {}};
  key.nodes.reserve(graph.nodes.size());
  for (const ChainNode& n : graph.nodes) key.nodes.push_back({n.id, n.x, n.y});
  key.edges.reserve(graph.edges.size());
  for (const ChainEdge& e : graph.edges) key.edges.push_back({e.id, e.from, e.to, e.routing});
  if (key_ && *key_ == key) return routes_;
  routes_ = ChainRoutes::routes(graph, strength);
  key_ = std::move(key);
  ++preparationCount_;
  return routes_;
}

void ChainRouteCache::adopt(ChainRouteCache&& other) {
  preparationCount_ += other.preparationCount_;
  other.preparationCount_ = 0;
  if (!other.key_) return;
  key_ = std::move(other.key_);
  routes_ = std::move(other.routes_);
  other.key_.reset();
  other.routes_ = {};
}
