#include "Canvas/ChainRouteCache.hpp"

#include "Canvas/ChainRoutes.hpp"

// Texts are compared byte for byte: stricter than canonical equality, so a key that differs only
// in its Unicode form routes again rather than handing back routes stored under other id bytes.
const ChainRouteMap& ChainRouteCache::routes(const ChainGraph& graph, std::optional<double> strength) {
  Key key{graph.mode, graph.grid, graph.angularDivisions, graph.polarAxis, ChainRoutes::strengthRead(graph, strength), {}, {}};
  key.nodes.reserve(graph.nodes.size());
  for (const ChainNode& n : graph.nodes) key.nodes.push_back({n.id, n.x, n.y});
  key.edges.reserve(graph.edges.size());
  for (const ChainEdge& e : graph.edges) key.edges.push_back({e.id, e.from, e.to, e.routing});
  if (kept_ && kept_->key == key) return kept_->routes;
  ChainRouteMap routes = ChainRoutes::routes(graph, strength);
  kept_ = std::make_shared<const Kept>(Kept{std::move(key), std::move(routes)});
  ++preparationCount_;
  return kept_->routes;
}

void ChainRouteCache::adopt(ChainRouteCache&& other) {
  preparationCount_ += other.preparationCount_;
  other.preparationCount_ = 0;
  if (!other.kept_) return;
  kept_ = std::move(other.kept_);
  other.kept_.reset();
}

void ChainRouteCache::share(const ChainRouteCache& other) {
  if (other.kept_) kept_ = other.kept_;
}
