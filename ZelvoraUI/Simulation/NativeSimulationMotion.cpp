/*
 * Works out how far the walker has moved and how brightly its edge is lit, purely from the seconds
 * since the step began.
 */
#include "NativeSimulationMotion.hpp"

#include <algorithm>

namespace zelvora {

double NativeSimulationMotion::progress(double elapsed) const {
  const double tau = std::max(elapsed, 0.0);
  if (tau < highlightLead) return 0;
  if (duration <= 0) return 1;
  // With a lead of 0.2 and a duration of 0.5, an elapsed time of 0.45 gives (0.45 - 0.2) / 0.5 =
  // 0.5.
  return std::clamp((tau - highlightLead) / duration, 0.0, 1.0);
}

double NativeSimulationMotion::eased(double elapsed) const {
  const double p = progress(elapsed);
  return linear ? p : p * p * (3 - 2 * p);
}

double NativeSimulationMotion::arrivalTime() const { return highlightLead + std::max(duration, 0.0); }

double NativeSimulationMotion::light(double elapsed) const {
  const double tau = std::max(elapsed, 0.0);
  const double arrival = arrivalTime();
  if (tau < arrival) return highlightLead > 0 ? std::min(1.0, tau / highlightLead) : 1.0;
  return edgeDecay > 0 ? std::max(0.0, 1 - (tau - arrival) / edgeDecay) : 0.0;
}

} // namespace zelvora
