#pragma once

#include <cstdint>

namespace zelvora {

// Where a presented playback span stands: from time `time` on, the virtual step count grows from
// `virtualCount` at `rate` steps per second. A change of speed sets a new anchor.
struct NativeSimulationSpanAnchor {
  double time = 0;
  double virtualCount = 0;
  double rate = 0;

  // The fraction of a span of count steps reached at time t (1 for an empty span).
  double fraction(double t, std::int64_t count) const {
    if (count == 0) return 1;
    return (virtualCount + (t - time) * rate) / static_cast<double>(count);
  }

  friend bool operator==(const NativeSimulationSpanAnchor&, const NativeSimulationSpanAnchor&) = default;
};

} // namespace zelvora
