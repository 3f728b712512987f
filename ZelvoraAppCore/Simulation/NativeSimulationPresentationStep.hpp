#pragma once

#include <cstdint>
#include <optional>

#include "Simulation/NativeSimulationTransition.hpp"

namespace zelvora {

// One step or jump that a presenter animates on the canvas.
struct NativeSimulationPresentationStep {
  enum class Mode { playback, navigation };

  std::int64_t fromStep = 0;
  std::int64_t toStep = 0;
  NativeSimulationTransition transition;
  Mode mode = Mode::playback;
  double duration = 0;       // seconds the walker's move takes
  double highlightLead = 0;  // seconds the edge highlight precedes the move
  bool linear = false;       // constant speed, no easing
  std::optional<double> edgeDecay;  // fade-out of the highlight; nothing keeps the presenter's own

  friend bool operator==(const NativeSimulationPresentationStep&, const NativeSimulationPresentationStep&) = default;
};

} // namespace zelvora
