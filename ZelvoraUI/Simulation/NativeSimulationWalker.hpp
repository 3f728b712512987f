#pragma once

#include <map>
#include <optional>
#include <string>

#include "Chain/ChainPoint.hpp"

namespace zelvora {

// What the canvas draws of the walk: the state the walker stands on or leaves, its point while it
// moves (graph space), whether it rests at the end of the last presentation, and the lit edges.
struct NativeSimulationWalker {
  std::optional<std::string> stateID;
  std::optional<ChainPoint> point;
  bool arrived = true;
  std::map<std::string, double> edgeIntensities;

  friend bool operator==(const NativeSimulationWalker&, const NativeSimulationWalker&) = default;
};

} // namespace zelvora
