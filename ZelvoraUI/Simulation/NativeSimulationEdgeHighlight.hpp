#pragma once

#include <algorithm>
#include <optional>
#include <string>

namespace zelvora {

// The light of one edge: it rises over the lead from its start and, once its fade has started,
// falls to nothing over the fade.
struct NativeSimulationEdgeHighlight {
  std::string edgeID;
  double start = 0;
  double lead = 0;
  std::optional<double> fadeStart;
  double fade = 0;

  double intensity(double time) const {
    if (!fadeStart) return lead > 0 ? std::clamp((time - start) / lead, 0.0, 1.0) : 1.0;
    return fade > 0 ? std::max(0.0, 1 - (time - *fadeStart) / fade) : 0.0;
  }

  // A faded highlight is removed.
  bool isFinished(double time) const { return fadeStart && intensity(time) <= 0; }

  friend bool operator==(const NativeSimulationEdgeHighlight&, const NativeSimulationEdgeHighlight&) = default;
};

} // namespace zelvora
