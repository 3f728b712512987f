#pragma once

#include <functional>

namespace zelvora {

// The animated random-graph illustration of the chain builder: its edges appear and vanish as a
// threshold level rises to 1, settles at a resting level and falls back to 0.
namespace ChainBuilderRandomMorph {

// The random family's catalogue size.
inline constexpr int nodeCount = 12;
// One cycle of `level`, in seconds.
inline constexpr double cycleDuration = 27.0;
// How long one edge takes to fade in or out, in seconds.
inline constexpr double fadeDuration = 0.45;
// The mean of the resting levels `sampleResting` draws.
inline constexpr double restingMean = 0.6035377770745001;

// The level at a time within the cycle: rising from 0 to 1 over 8 s, settling to `resting` over
// 3 s, holding it until 21 s and falling to 0 at 27 s.
double level(double time, double resting);

// A resting level from the normal distribution of mean `restingMean` and deviation 0.2, drawn
// again until it lies in [0, 1]. `random` gives uniform numbers in [0, 1).
double sampleResting(const std::function<double()>& random);

} // namespace ChainBuilderRandomMorph

} // namespace zelvora
