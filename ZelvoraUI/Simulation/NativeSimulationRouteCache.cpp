/*
 * Measures an edge's route on first request and hands out the stored result until the graph text
 * changes.
 */
#include "NativeSimulationRouteCache.hpp"

#include <exception>

namespace zelvora {

std::shared_ptr<const CanvasRouteMetrics> NativeSimulationRouteCache::metrics(const ChainCanvasSnapshot& snapshot,
                                                                              const ChainCanvasSnapshot::Edge& edge) {
  // Routes are keyed by edge id alone, so those of another graph must go before the lookup, or a
  // reused id would return the old route.
  if (snapshot.graphJSON != graphJSON_) {
    routes_.clear();
    graphJSON_ = snapshot.graphJSON;
  }
  if (const auto found = routes_.find(edge.id); found != routes_.end()) return found->second;
  std::shared_ptr<const CanvasRouteMetrics> measured;
  try {
    measured = std::make_shared<const CanvasRouteMetrics>(edge.geometry);
  } catch (const std::exception&) {
  }
  routes_.emplace(edge.id, measured);
  return measured;
}

void NativeSimulationRouteCache::clear() {
  routes_.clear();
  graphJSON_.clear();
}

} // namespace zelvora
