/*
 * Turns a time into the picture of a hover walk through a small state machine. Hovering moves an
 * idle motion into its cover or coalescence phase, and sampling then both draws the instant and
 * moves on from a phase that has run out. A cover walk ends directly in idle, while a coalescence
 * goes on to be held or to return, depending on whether the pointer is still there. No timer runs
 * here, so a finished phase stays in place until the next sample.
 */
#include "Dynamics/ChainDynamicsCatalogWalkMotion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvora {
namespace {

constexpr double leadIn = 0.25;
constexpr double legDuration = 0.6;
constexpr double fadeBack = 0.3;
constexpr double dimmedOpacity = 0.3;
constexpr double lightUpDelay = 0.4;
constexpr double lightUpDuration = 0.2;
constexpr double arrowheadFadeStart = 0.75;
// Equals pauseEnd plus three legs, 0.85 + 3 * 0.6 = 2.65; a smaller value would cut off the walk
// from E back to C.
constexpr double coalescenceDuration = 2.65;
constexpr double pauseStart = 0.6;
constexpr double pauseEnd = 0.85;
constexpr double secondWalkerFadeStart = 0.5;
constexpr double secondWalkerFadeDuration = 0.2;
constexpr double returnDuration = 0.3;

double clamp01(double x) {
  return std::clamp(x, 0.0, 1.0);
}

// Clamps first, so callers may pass times before or after the fade and get exactly 0 or 1.
double ease(double x) {
  return (1 - std::cos(std::numbers::pi * clamp01(x))) / 2;
}

// The merged walker standing at "C".
ChainDynamicsCatalogWalkMotion::Sample mergedAtC(double stillOpacity, double walkerOpacity) {
  ChainDynamicsCatalogWalkMotion::Sample sample;
  sample.staticWalkerOpacity = stillOpacity;
  sample.targetOpacity = stillOpacity;
  sample.walkers = {{"C", "C", 0, walkerOpacity}};
  return sample;
}

} // namespace

// Held counts as still because its picture is the same at any time until the hover ends.
bool ChainDynamicsCatalogWalkMotion::isAnimating() const {
  return std::holds_alternative<Covering>(phase) || std::holds_alternative<Coalescing>(phase) ||
         std::holds_alternative<Returning>(phase);
}

// The flag is set before the early return, so a pointer that comes back during a coalescence still
// makes it end in Held.
void ChainDynamicsCatalogWalkMotion::beginHover(double time, bool reducesMotion) {
  hovered = true;
  if (!std::holds_alternative<Idle>(phase) || reducesMotion) return;
  if (std::holds_alternative<Cover>(kind))
    phase = Covering{time};
  else
    phase = Coalescing{time};
}

void ChainDynamicsCatalogWalkMotion::endHover(double time) {
  hovered = false;
  if (std::holds_alternative<Held>(phase)) phase = Returning{time};
}

void ChainDynamicsCatalogWalkMotion::reset() {
  phase = Idle{};
  hovered = false;
}

ChainDynamicsCatalogWalkMotion::Sample ChainDynamicsCatalogWalkMotion::sample(double time,
                                                                              const std::vector<std::string>& stateIDs) {
  if (const auto* covering = std::get_if<Covering>(&phase)) return coverSample(covering->start, time, stateIDs);
  if (const auto* coalescing = std::get_if<Coalescing>(&phase))
    return coalescenceSample(coalescing->start, time, stateIDs);
  if (const auto* returning = std::get_if<Returning>(&phase)) {
    const double elapsed = time - returning->start;
    if (elapsed >= returnDuration) {
      phase = Idle{};
      return Sample();
    }
    const double k = elapsed < 0 ? 0 : ease(elapsed / returnDuration);
    return mergedAtC(k, 1 - k);
  }
  if (std::holds_alternative<Held>(phase)) return mergedAtC(0, 1);
  return Sample();
}

ChainDynamicsCatalogWalkMotion::Sample ChainDynamicsCatalogWalkMotion::coalescenceSample(
    double start, double time, const std::vector<std::string>& stateIDs) {
  const double elapsed = time - start;
  if (elapsed >= coalescenceDuration) {
    // The return is dated from the end of the coalescence, not from this call.
    if (hovered)
      phase = Held{};
    else
      phase = Returning{start + coalescenceDuration};
    // Recurses once into the new phase. With start 0, no hover and a late call at 3.5, the return
    // dates from 2.65, is already over, and the still picture results.
    return sample(time, stateIDs);
  }
  const double e = std::max(elapsed, 0.0);
  Walker leader{"A", "C", clamp01(e / legDuration), 1};
  if (e >= pauseStart && e < pauseEnd)
    leader = {"C", "C", 0, 1};
  else if (e >= pauseEnd && e < pauseEnd + legDuration)
    leader = {"C", "D", clamp01((e - pauseEnd) / legDuration), 1};
  else if (e >= pauseEnd + legDuration && e < pauseEnd + 2 * legDuration)
    leader = {"D", "E", clamp01((e - pauseEnd - legDuration) / legDuration), 1};
  else if (e >= pauseEnd + 2 * legDuration)
    leader = {"E", "C", clamp01((e - pauseEnd - 2 * legDuration) / legDuration), 1};

  Sample sample;
  sample.staticWalkerOpacity = 0;
  sample.targetOpacity = 1 - ease((e - pauseStart) / (pauseEnd - pauseStart));
  sample.walkers = {leader,
                    {"B", "C", clamp01(e / legDuration),
                     1 - ease((e - secondWalkerFadeStart) / secondWalkerFadeDuration)}};
  return sample;
}

ChainDynamicsCatalogWalkMotion::Sample ChainDynamicsCatalogWalkMotion::coverSample(
    double start, double time, const std::vector<std::string>& stateIDs) {
  const Cover* cover = std::get_if<Cover>(&kind);
  // A path of fewer than two states has no leg; an empty one would make the unsigned size() - 1
  // wrap around.
  if (cover == nullptr || cover->path.size() < 2) {
    reset();
    return Sample();
  }
  const std::vector<std::string>& path = cover->path;
  const std::size_t legs = path.size() - 1;
  const double arrival = leadIn + legDuration * static_cast<double>(legs);
  const double e = std::max(time - start, 0.0);
  if (e >= arrival + fadeBack) {
    phase = Idle{};
    return Sample();
  }
  const double a = ease(e / leadIn);
  const double b = clamp01((e - arrival) / fadeBack);
  const double c = (1 - std::cos(std::numbers::pi * b)) / 2;
  const bool inLeadIn = e < leadIn;

  Sample sample;
  const double still = inLeadIn ? 1 - a : c;
  sample.staticWalkerOpacity = still;
  sample.visitRingOpacity = still;
  sample.trajectoryOpacity = still;
  sample.targetOpacity = 1;

  const double walked = e - leadIn;
  // The clamp precedes the cast because walked is negative during the lead-in, and it keeps leg +
  // 1 inside the path after arrival.
  const auto leg = static_cast<std::size_t>(
      std::clamp(std::trunc(walked / legDuration), 0.0, static_cast<double>(legs - 1)));
  sample.walkers = {{path[leg], path[leg + 1],
                     clamp01((walked - legDuration * static_cast<double>(leg)) / legDuration), inLeadIn ? a : 1 - c}};

  for (const std::string& id : stateIDs) {
    if (id == path.front()) continue;
    double g = 1 - (1 - dimmedOpacity) * a;
    if (!inLeadIn) {
      const auto first = std::find(path.begin() + 1, path.end(), id);
      g = dimmedOpacity;
      if (first != path.end()) {
        const auto k = static_cast<double>(first - path.begin());
        // For the path s, a, s, b, state b has k = 3 and starts lighting up at 0.25 + 1.2 + 0.4 =
        // 1.85, reaching full opacity on arrival at 2.05.
        const double lightUpStart = leadIn + legDuration * (k - 1) + lightUpDelay;
        g = dimmedOpacity + (1 - dimmedOpacity) * ease((e - lightUpStart) / lightUpDuration);
      }
    }
    // While c runs from 0 to 1 after arrival, this lifts unvisited states from 0.3 back to 1.
    sample.nodeOpacities[id] = g + c * (1 - g);
  }

  // An arrowhead appears over the last quarter of its leg, hence the factor 4: at 0.9 of the leg
  // it is (0.9 - 0.75) * 4 = 0.6.
  for (std::size_t i = 0; i < legs; ++i)
    sample.arrowheadOpacities.push_back(
        e >= arrival ? 1 - b
                     : clamp01(((walked - legDuration * static_cast<double>(i)) / legDuration - arrowheadFadeStart) * 4));
  return sample;
}

} // namespace zelvora
