#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Canvas/ChainPathCrossings.hpp"

namespace {

using Paths = std::vector<std::pair<std::string, ChainLabels::Path>>;

ChainLabels::Path polyline(const std::vector<std::pair<double, double>>& points) {
  ChainLabels::Path path;
  double distance = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    if (i > 0) distance += std::hypot(x - points[i - 1].first, y - points[i - 1].second);
    path.samples.push_back({x, y, 0, distance});
  }
  path.length = distance;
  path.bounds = {points[0].first, points[0].second, points[0].first, points[0].second};
  for (const auto& [x, y] : points) {
    path.bounds.minX = std::min(path.bounds.minX, x);
    path.bounds.minY = std::min(path.bounds.minY, y);
    path.bounds.maxX = std::max(path.bounds.maxX, x);
    path.bounds.maxY = std::max(path.bounds.maxY, y);
  }
  return path;
}

// Every pair of segments of `path` and of each path of another id compared: what the cells must
// find, distance for distance.
std::vector<double> everyPair(const std::string& edgeID, const ChainLabels::Path& path, const Paths& paths) {
  std::vector<double> found;
  const ChainBounds& b = path.bounds;
  for (const auto& [otherID, other] : paths) {
    if (otherID == edgeID) continue;
    const ChainBounds& o = other.bounds;
    if (!(b.maxX >= o.minX && o.maxX >= b.minX && b.maxY >= o.minY && o.maxY >= b.minY)) continue;
    for (std::size_t i = 0; i + 1 < path.samples.size(); ++i) {
      const auto& a0 = path.samples[i];
      const auto& a1 = path.samples[i + 1];
      const double rx = a1.x - a0.x, ry = a1.y - a0.y;
      for (std::size_t j = 0; j + 1 < other.samples.size(); ++j) {
        const auto& b0 = other.samples[j];
        const auto& b1 = other.samples[j + 1];
        const double qx = b1.x - b0.x, qy = b1.y - b0.y, wx = b0.x - a0.x, wy = b0.y - a0.y;
        const double den = rx * qy - ry * qx;
        if (std::fabs(den) < 1e-12) continue;
        const double s = (wx * qy - wy * qx) / den, u = (wx * ry - wy * rx) / den;
        if (!(s >= 0 && s <= 1 && u >= 0 && u <= 1)) continue;
        const double d = a0.distance + (a1.distance - a0.distance) * s;
        if (d > 1e-8 && d < path.length - 1e-8) found.push_back(d);
      }
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<double> kept;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (i == 0 || found[i] - found[i - 1] > 1e-8) kept.push_back(found[i]);
  return kept;
}

void expectSameAsEveryPair(const Paths& paths) {
  const ChainPathCrossings crossings(paths);
  for (const auto& [id, path] : paths) {
    const std::vector<double> expected = everyPair(id, path, paths);
    EXPECT_EQ(crossings.distances(id, path), expected) << id;
    const std::optional<double> first = crossings.firstDistance(id, path);
    ASSERT_EQ(first.has_value(), !expected.empty()) << id;
    if (first) {
      EXPECT_EQ(*first, expected.front()) << id;
    }
  }
}

}  // namespace

// Random polylines whose points lie on a quarter-unit lattice (so that many corners and crossings
// fall on the cells' borders), crowded in a small square, and crossing paths with a segment too
// long for the cells, or lying far from the origin.
TEST(ChainPathCrossings, FindWhatComparingEveryPairFinds) {
  std::mt19937 random(87);
  const auto lattice = [&](int extent) { return std::uniform_int_distribution<int>(-extent, extent)(random) * 0.25; };
  for (int round = 0; round < 20; ++round) {
    Paths paths;
    for (int p = 0; p < 12; ++p) {
      std::vector<std::pair<double, double>> points;
      const int count = 2 + p % 5;
      for (int i = 0; i < count; ++i) points.emplace_back(lattice(12), lattice(12));
      // Two paths share an id: a path never crosses its own edge's other paths.
      paths.emplace_back(p == 11 ? "e0" : "e" + std::to_string(p), polyline(points));
    }
    expectSameAsEveryPair(paths);
  }

  const struct {
    const char* name;
    double offset;
    double length;
  } cases[] = {{"a segment longer than 4096 cells", 0, 5000},
               {"far from the origin", 0x1p41, 8},
               {"short near the origin", 0, 8},
               {"a million units out, beside paths at the origin", 1e6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double o = c.offset, l = c.length;
    // Paths at the origin as well: cells far apart are numbered by their keys, not over the
    // rectangle between them.
    expectSameAsEveryPair({{"long", polyline({{o - l, o}, {o + l, o + 0.5}})},
                           {"up", polyline({{o + 1, o - 3}, {o + 1, o + 3}, {o + 2, o - 3}})},
                           {"slant", polyline({{o - 2, o - 2}, {o + 2.5, o + 2.5}})},
                           {"home", polyline({{-1, -1}, {1, 1}})},
                           {"cross", polyline({{-1, 1}, {1, -1}})}});
  }
}

// Enough paths for the index to be filed in batches on several threads: the batches keep the
// paths' order, and a path crosses exactly the others a comparison of every pair finds.
TEST(ChainPathCrossings, ManyPathsFiledInBatchesFindWhatComparingEveryPairFinds) {
  std::mt19937 random(12);
  const auto coordinate = [&] { return std::uniform_int_distribution<int>(-40, 40)(random) * 0.25; };
  Paths paths;
  for (int p = 0; p < 2600; ++p) paths.emplace_back("e" + std::to_string(p % 2500), polyline({{coordinate(), coordinate()}, {coordinate(), coordinate()}}));
  const ChainPathCrossings crossings(paths);
  for (int p = 0; p < 2600; p += 97) {
    const auto& [id, path] = paths[static_cast<std::size_t>(p)];
    EXPECT_EQ(crossings.distances(id, path), everyPair(id, path, paths)) << id;
  }
}
