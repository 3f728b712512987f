#pragma once

#include <optional>

#include "Simulation/NativeSimulationPresentationStep.hpp"

namespace zelvora {

// The timing of one presented step: the edge lights up over the lead, the walker then moves for
// the duration (smoothstep-eased unless linear), and the edge fades out after the arrival.
struct NativeSimulationMotion {
  static constexpr double defaultEdgeDecay = 0.24;  // seconds

  double duration = 0;
  double highlightLead = 0;
  bool linear = false;
  double edgeDecay = defaultEdgeDecay;

  static NativeSimulationMotion of(const NativeSimulationPresentationStep& step) {
    return {step.duration, step.highlightLead, step.linear, step.edgeDecay.value_or(defaultEdgeDecay)};
  }

  // Progress of the move, 0 to 1, at seconds since the step began (negative counts as 0).
  double progress(double elapsed) const;
  double eased(double elapsed) const;
  double arrivalTime() const;
  // Intensity of the edge's light.
  double light(double elapsed) const;

  friend bool operator==(const NativeSimulationMotion&, const NativeSimulationMotion&) = default;
};

} // namespace zelvora
