#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Canvas/CanvasRouteMetrics.hpp"
#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Simulation/NativeSimulationTransition.hpp"
#include "NativeSimulationRouteCache.hpp"

namespace zelvora {

// The way the walker takes over one transition: from the centre of the state it leaves to the
// drawn route, along the route at constant speed, and on to the centre of the state it reaches.
struct NativeSimulationWalkerPath {
  enum class Direction { forward, backward };

  std::string edgeID;  // the drawn edge whose route is used
  bool reversed = false;
  ChainPoint from;
  ChainPoint to;
  ChainPoint routeStart;
  ChainPoint routeEnd;
  std::shared_ptr<const CanvasRouteMetrics> metrics;
  double leadIn = 0;       // from the centre to the route
  double routeLength = 0;
  double leadOut = 0;      // from the route to the centre
  double length = 0;

  // The path of the transition on the drawing, or nothing when its edge is not drawn, a state has
  // no node or the route cannot be measured.
  static std::optional<NativeSimulationWalkerPath> resolve(const ChainCanvasSnapshot& snapshot,
                                                           const NativeSimulationTransition& transition,
                                                           Direction direction, NativeSimulationRouteCache& routes);

  // The point at eased progress q in [0, 1].
  ChainPoint point(double q) const;
};

} // namespace zelvora
