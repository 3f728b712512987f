#include "Canvas/ChainPathCrossings.hpp"

#include "Canvas/ChainGridCells.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double cellSize = 0.5;

std::int64_t cellOf(double v) { return ChainGridCells::cellOf(v, cellSize); }

}  // namespace

bool ChainPathCrossings::isFiled(const ChainLabels::Sample& a, const ChainLabels::Sample& b) {
  const double steps = std::ceil(std::hypot(b.x - a.x, b.y - a.y) / cellSize);
  const double farthest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
  return std::isfinite(steps) && steps <= maximumPieces && farthest <= 0x1p40;
}

// The cells touched by the boxes of the segment's pieces, each box grown by a hair so that a
// point on a cell's border is filed on both sides; a cell may be visited more than once. Only
// for a segment that is filed.
template <typename Visit>
void ChainPathCrossings::forCells(const ChainLabels::Sample& a, const ChainLabels::Sample& b, Visit&& visit) const {
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / cellSize)));
  for (int k = 0; k < pieces; ++k) {
    const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
    const double x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
    const double y0 = a.y + (b.y - a.y) * t0, y1 = a.y + (b.y - a.y) * t1;
    const double hair = 1e-12 * std::max({1.0, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    const std::int64_t cx0 = cellOf(std::min(x0, x1) - hair), cx1 = cellOf(std::max(x0, x1) + hair);
    const std::int64_t cy0 = cellOf(std::min(y0, y1) - hair), cy1 = cellOf(std::max(y0, y1) + hair);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) visit(ChainGridCells::key(cx, cy));
  }
}

ChainPathCrossings::ChainPathCrossings(const std::vector<std::pair<std::string, ChainLabels::Path>>& paths) : paths_(paths) {
  std::uint32_t total = 0;
  for (std::uint32_t p = 0; p < paths.size(); ++p) {
    firstSegment_.push_back(total);
    const auto& samples = paths[p].second.samples;
    for (std::uint32_t j = 0; j + 1 < samples.size(); ++j) {
      all_.push_back({p, j});
      if (!isFiled(samples[j], samples[j + 1])) {
        // Too long (or too far out) for the cells: met by every segment.
        unfiled_.push_back({p, j});
        ++total;
        continue;
      }
      std::uint64_t last = 0;
      bool any = false;
      forCells(samples[j], samples[j + 1], [&](std::uint64_t key) {
        // Consecutive pieces share cells: a segment is filed once under each.
        if (any && key == last) return;
        std::vector<Entry>& cell = cells_[key];
        if (cell.empty() || cell.back().path != p || cell.back().segment != j) cell.push_back({p, j});
        last = key;
        any = true;
      });
      ++total;
    }
  }
  marks_.seen.assign(total, 0);
}

ChainPathCrossings::Marks ChainPathCrossings::marks() const { return {std::vector<std::uint32_t>(marks_.seen.size(), 0), 0}; }

template <typename Found>
void ChainPathCrossings::crossingsOfSegment(const std::string& edgeID, const ChainLabels::Path& path, std::size_t i, Marks& marks,
                                            Found&& found) const {
  const ChainBounds& b = path.bounds;
  const ChainLabels::Sample& a0 = path.samples[i];
  const ChainLabels::Sample& a1 = path.samples[i + 1];
  const double rx = a1.x - a0.x, ry = a1.y - a0.y;
  if (++marks.generation == 0) {
    std::fill(marks.seen.begin(), marks.seen.end(), 0);
    marks.generation = 1;
  }
  const auto meet = [&](const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
      std::uint32_t& seen = marks.seen[firstSegment_[entry.path] + entry.segment];
      if (seen == marks.generation) continue;
      seen = marks.generation;
      const auto& [otherID, other] = paths_[entry.path];
      if (otherID == edgeID) continue;
      const ChainBounds& o = other.bounds;
      if (!(b.maxX >= o.minX && o.maxX >= b.minX && b.maxY >= o.minY && o.maxY >= b.minY)) continue;
      const ChainLabels::Sample& b0 = other.samples[entry.segment];
      const ChainLabels::Sample& b1 = other.samples[entry.segment + 1];
      const double qx = b1.x - b0.x, qy = b1.y - b0.y, wx = b0.x - a0.x, wy = b0.y - a0.y;
      const double den = rx * qy - ry * qx;
      if (std::fabs(den) < 1e-12) continue;
      const double s = (wx * qy - wy * qx) / den, u = (wx * ry - wy * rx) / den;
      if (!(s >= 0 && s <= 1 && u >= 0 && u <= 1)) continue;
      const double d = a0.distance + (a1.distance - a0.distance) * s;
      if (d > 1e-8 && d < path.length - 1e-8) found(d);
    }
  };
  if (!isFiled(a0, a1)) {
    meet(all_);
    return;
  }
  meet(unfiled_);
  forCells(a0, a1, [&](std::uint64_t key) {
    if (const auto cell = cells_.find(key); cell != cells_.end()) meet(cell->second);
  });
}

std::vector<double> ChainPathCrossings::distances(const std::string& edgeID, const ChainLabels::Path& path) const {
  return distances(edgeID, path, marks_);
}

std::vector<double> ChainPathCrossings::distances(const std::string& edgeID, const ChainLabels::Path& path, Marks& marks) const {
  std::vector<double> found;
  for (std::size_t i = 0; i + 1 < path.samples.size(); ++i)
    crossingsOfSegment(edgeID, path, i, marks, [&](double d) { found.push_back(d); });
  std::sort(found.begin(), found.end());
  std::vector<double> kept;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (i == 0 || found[i] - found[i - 1] > 1e-8) kept.push_back(found[i]);
  return kept;
}

std::optional<double> ChainPathCrossings::firstDistance(const std::string& edgeID, const ChainLabels::Path& path) const {
  return firstDistance(edgeID, path, marks_);
}

std::optional<double> ChainPathCrossings::firstDistance(const std::string& edgeID, const ChainLabels::Path& path, Marks& marks) const {
  // A crossing on a segment lies no nearer than the segment's start: the search ends at the first
  // segment that starts beyond the nearest crossing found.
  std::optional<double> first;
  for (std::size_t i = 0; i + 1 < path.samples.size(); ++i) {
    if (first && path.samples[i].distance > *first) break;
    crossingsOfSegment(edgeID, path, i, marks, [&](double d) {
      if (!first || d < *first) first = d;
    });
  }
  return first;
}
