#pragma once
// How long the exact numbers grow that the flow and cut algorithms form by adding and
// subtracting edge weights. Every such number has a denominator dividing the least common
// multiple of the weights' denominators and a numerator below edges × largest numerator ×
// that multiple, so weights with many unrelated denominators make every strength, flow and
// residual capacity long, and every trace event that prints one with it. The work bounds of
// these algorithms scale with this length.

#include <cstddef>

#include "graph.hpp"

namespace Vannic::Weight_size {

// Machine words of the longest such number; 1 for small integer weights.
std::size_t words(const Graph::t& graph);

}  // namespace Vannic::Weight_size
