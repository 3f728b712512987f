#pragma once

#include <map>
#include <memory>
#include <string>

#include "Canvas/CanvasRouteMetrics.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"

namespace zelvora {

// The measured routes of one chain drawing, by edge id; a route the metrics refuse is kept as a
// failure so it is not measured again. A snapshot with another graph text starts afresh.
class NativeSimulationRouteCache {
public:
  // The metrics of the edge's route, or null when they cannot be made.
  std::shared_ptr<const CanvasRouteMetrics> metrics(const ChainCanvasSnapshot& snapshot,
                                                    const ChainCanvasSnapshot::Edge& edge);
  void clear();
  std::size_t size() const { return routes_.size(); }

private:
  std::string graphJSON_;
  std::map<std::string, std::shared_ptr<const CanvasRouteMetrics>, std::less<>> routes_;
};

} // namespace zelvora
