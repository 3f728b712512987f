/*
 * Works out how far a stroke or marker reveal has come at a given time, and when it ends. Callers
 * need a positive `pathLength`, which isValid() checks, since the marker timings divide by it.
 */
#include "Scene/CanvasPathReveal.hpp"

#include <algorithm>
#include <cmath>

#include "Scene/CanvasHash.hpp"

namespace {

// clamp would pass a NaN through, so 0/0, from zero elapsed over a zero duration, is made 0.
double clampedRatio(double ratio) { return std::isnan(ratio) ? 0 : std::clamp(ratio, 0.0, 1.0); }
bool isPositiveFinite(double x) { return std::isfinite(x) && x > 0; }

}  // namespace

bool CanvasPathReveal::isValid() const {
  if (id.empty() || !isPositiveFinite(pathLength)) return false;
  if (kind == Kind::marker) {
    return isPositiveFinite(markerWidth) && isPositiveFinite(markerHeight) && isPositiveFinite(markerLength) &&
           std::isfinite(markerReferenceDistance);
  }
  return true;
}

double CanvasPathReveal::progress(double elapsed, double duration) const {
  if (kind == Kind::stroke) return clampedRatio(elapsed / duration);
  // With length 100, duration 2, reference distance 10 and marker length 20, the marker starts at
  // 1.8 and spans 0.4, so it is half shown at 2.
  const double start = std::max(duration - markerReferenceDistance * duration / pathLength, 0.0);
  const double span = markerLength * duration / pathLength;
  return clampedRatio((elapsed - start) / span);
}

double CanvasPathReveal::dashPhase(double elapsed, double duration) const {
  const double r = clampedRatio(elapsed / duration);
  // The phase starts at `pathLength` both ways, then falls to 0, or rises to twice the length when
  // reversed.
  return reverse ? pathLength * (1 + r) : pathLength * (1 - r);
}

double CanvasPathReveal::completionTime(double duration) const {
  if (kind == Kind::stroke) return duration;
  const double start = std::max(duration - markerReferenceDistance * duration / pathLength, 0.0);
  return start + markerLength * duration / pathLength;
}

std::size_t hashValue(const CanvasPathReveal& r) {
  CanvasHash h;
  h.add(r.id).add(static_cast<int>(r.kind)).add(r.pathLength).add(r.reverse).add(r.markerWidth).add(r.markerHeight);
  h.add(r.markerLength).add(r.markerReferenceDistance);
  return h.value;
}
