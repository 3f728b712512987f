#pragma once
// Plane geometry values shared by the chain model and the drawing code.

#include <cstddef>
#include <functional>

struct ChainPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ChainPoint& a, const ChainPoint& b) { return a.x == b.x && a.y == b.y; }
};

// The point the fraction t of the way from a to b.
inline ChainPoint lerp(ChainPoint a, ChainPoint b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

struct ChainBounds {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
  friend bool operator==(const ChainBounds&, const ChainBounds&) = default;
};

template <>
struct std::hash<ChainPoint> {
  std::size_t operator()(const ChainPoint& p) const noexcept {
    // -0 hashes as 0 so that equal points hash alike.
    const std::size_t hx = std::hash<double>{}(p.x == 0 ? 0.0 : p.x);
    const std::size_t hy = std::hash<double>{}(p.y == 0 ? 0.0 : p.y);
    return hx * 31 + hy;
  }
};
