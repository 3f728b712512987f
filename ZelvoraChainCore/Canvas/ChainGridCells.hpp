#pragma once
// The square cells of graph space the layout passes file points and segments under: a
// coordinate's cell number at a cell size, and one 64-bit key for a cell of two numbers.
// Coordinates past what a cell number holds share the outermost cells.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ChainGridCells {

inline std::int64_t cellOf(double v, double cellSize) {
  return static_cast<std::int64_t>(std::clamp(std::floor(v / cellSize), -4.0e18, 4.0e18));
}

inline std::uint64_t key(std::int64_t x, std::int64_t y) {
  const std::uint64_t a = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
  return a ^ (static_cast<std::uint64_t>(y) + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2));
}

}  // namespace ChainGridCells
