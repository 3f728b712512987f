/*
 * Turns animated time into edge opacities. advance() moves the clock and wraps it, and
 * refreshOpacities() compares each sampled threshold with the current level, then starts or
 * continues a fade for each edge in the group. While no candidates are sampled, refreshing does
 * nothing.
 */
#include "Builders/WorkspaceBuilderRandomPreviewCycle.hpp"

#include <algorithm>
#include <cmath>

#include "Kit/ZelvoraEaseInOutCurve.hpp"
#include "Tools/ChainBuilderRandomMorph.hpp"

namespace Morph = zelvora::ChainBuilderRandomMorph;

double WorkspaceBuilderRandomPreviewCycle::easeInOut(double x) { return ZelvoraEaseInOutCurve::value(x, 16); }

void WorkspaceBuilderRandomPreviewCycle::prepareIfNeeded(const std::vector<WorkspaceBuilderPreviewCandidate>& candidates,
                                                         const Random& random, bool reducedMotion) {
  // An empty sample means not yet prepared, so a call with no candidates leaves the next call free
  // to try again.
  if (!sampledCandidates.empty()) return;
  resampleCandidates(candidates, random);
  resampleResting(random);
  refreshOpacities(reducedMotion);
}

void WorkspaceBuilderRandomPreviewCycle::resampleCandidates(
    const std::vector<WorkspaceBuilderPreviewCandidate>& candidates, const Random& random) {
  sampledCandidates = candidates;
  // The incoming threshold is overwritten; only the edge ids are taken from the input.
  for (auto& candidate : sampledCandidates) candidate.threshold = random();
}

void WorkspaceBuilderRandomPreviewCycle::resampleResting(const Random& random) {
  resting = Morph::sampleResting(random);
}

double WorkspaceBuilderRandomPreviewCycle::level(bool reducedMotion) const {
  return reducedMotion ? resting : Morph::level(elapsed, resting);
}

bool WorkspaceBuilderRandomPreviewCycle::refreshOpacities(bool reducedMotion) {
  if (sampledCandidates.empty()) return false;
  const double at = level(reducedMotion);
  auto shown = opacities;
  for (const auto& candidate : sampledCandidates) {
    // The comparison is strict: at level 0.5 a threshold of 0.4 is shown and 0.5 is not, and at
    // level 0 even a threshold of 0 stays hidden.
    const double target = candidate.threshold < at ? 1 : 0;
    for (const auto& id : candidate.edgeIDs) {
      if (reducedMotion) {
        shown[id] = target;
        continue;
      }
      auto fade = fades.find(id);
      // A new fade begins only when the target flips or the edge has none, and it starts from the
      // opacity now shown. An edge at 0.3 that must vanish goes from 0.3 to 0 without a jump.
      if (fade == fades.end() || fade->second.to != target) {
        const auto current = shown.find(id);
        fade = fades.insert_or_assign(id, Fade{current == shown.end() ? 0 : current->second, target, elapsed}).first;
      }
      const Fade& f = fade->second;
      // Time since the fade began, to the nanosecond: the subtraction's rounding noise would tip
      // the bisecting ease to the far side of a midpoint.
      double progress = std::round((elapsed - f.start) * 1e9) / 1e9 / Morph::fadeDuration;
      // clamp() would let NaN through, so it is caught first; the clamp then holds a finished fade
      // at 1.
      progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
      shown[id] = f.from + (f.to - f.from) * easeInOut(progress);
    }
  }
  if (shown == opacities) return false;
  opacities = std::move(shown);
  return true;
}

bool WorkspaceBuilderRandomPreviewCycle::advance(double seconds,
                                                 const std::vector<WorkspaceBuilderPreviewCandidate>& candidates,
                                                 const Random& random) {
  elapsed += seconds;
  if (elapsed >= Morph::cycleDuration) {
    // The new cycle fades from what is shown.
    elapsed = std::fmod(elapsed, Morph::cycleDuration);
    resampleCandidates(candidates, random);
    // Old start times belong to the previous cycle and could lie ahead of the wrapped elapsed.
    fades.clear();
    resampleResting(random);
  }
  return refreshOpacities(false);
}
