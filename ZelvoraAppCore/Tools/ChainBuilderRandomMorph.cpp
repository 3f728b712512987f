/*
 * Computes the level curve piecewise with the cube morph's easing, and samples its plateau.
 */
#include "Tools/ChainBuilderRandomMorph.hpp"

#include <cmath>
#include <numbers>

#include "Tools/ChainBuilderCubeMorph.hpp"

namespace zelvora {

double ChainBuilderRandomMorph::level(double time, double resting) {
  const auto ease = &ChainBuilderCubeMorph::ease;
  if (time < 8) return ease(time / 8);
  // With resting 0.6, the level at 9.5 s is 1 - 0.4 * 0.5 = 0.8.
  if (time < 11) return 1 + (resting - 1) * ease((time - 8) / 3);
  if (time < 21) return resting;
  return resting * (1 - ease((time - 21) / 6));
}

double ChainBuilderRandomMorph::sampleResting(const std::function<double()>& random) {
  for (;;) {
    const double a = random();
    const double b = random();
    // Box-Muller transform; 1 - a lies in (0, 1], which keeps the logarithm finite.
    const double z = std::sqrt(-2 * std::log(1 - a)) * std::cos(2 * std::numbers::pi * b);
    const double x = restingMean + 0.2 * z;
    if (x >= 0 && x <= 1) return x;
  }
}

} // namespace zelvora
