/*
 * Finds where a path is crossed by the other paths, using a grid so that a segment is tested
 * mainly against segments close to it. The constructor files every segment of all paths under the
 * cells it touches and packs the filings into one array, with the start of each cell's run held
 * separately. A query walks its own path segment by segment, gathers the filed segments of the
 * touched cells, and solves each pair for an intersection. Segments too long or too far out for
 * the grid are kept in a list that every query also goes through. Marks keep one query segment
 * from testing the same candidate twice.
 */
#include "Canvas/ChainPathCrossings.hpp"

#include "Canvas/ChainGridCells.hpp"
#include "Canvas/ChainParallelBatches.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double cellSize = 0.5;

std::int64_t cellOf(double v) { return ChainGridCells::cellOf(v, cellSize); }

}  // namespace

// Decides whether a segment goes into the grid, and must hold before `forCells` is called: it
// bounds the piece count that is cast to int there, and keeps cell numbers small enough to
// subtract. NaN or infinite coordinates give a step count that is not finite and so return false.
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
  // Cutting the segment into pieces no longer than a cell keeps the boxes close to a diagonal:
  // (0,0) to (3,4) has length 5 and gives 10 pieces of 0.3 by 0.4, instead of one box of 3 by 4. A
  // segment of zero length still gets one piece, so it is filed too.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / cellSize)));
  for (int k = 0; k < pieces; ++k) {
    const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
    const double x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
    const double y0 = a.y + (b.y - a.y) * t0, y1 = a.y + (b.y - a.y) * t1;
    // The margin grows with the coordinates, since a fixed one would be lost to rounding far from
    // the origin.
    const double hair = 1e-12 * std::max({1.0, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
    const std::int64_t cx0 = cellOf(std::min(x0, x1) - hair), cx1 = cellOf(std::max(x0, x1) + hair);
    const std::int64_t cy0 = cellOf(std::min(y0, y1) - hair), cy1 = cellOf(std::max(y0, y1) + hair);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy) visit(cx, cy);
  }
}

// Dense cells are numbered column by column: with first column -2, first row 3 and 10 rows, cell
// (0, 5) is 2 * 10 + 2 = 22. A queried path may reach outside the filed area, so the range check
// comes before the arithmetic.
std::uint32_t ChainPathCrossings::cellNumber(std::int64_t cx, std::int64_t cy) const {
  if (dense_) {
    if (cx < firstColumn_ || cy < firstRow_ || cx - firstColumn_ >= columns_ || cy - firstRow_ >= rows_) return noCell;
    return static_cast<std::uint32_t>((cx - firstColumn_) * rows_ + (cy - firstRow_));
  }
  const auto found = sparseCells_.find(ChainGridCells::key(cx, cy));
  return found == sparseCells_.end() ? noCell : found->second;
}

ChainPathCrossings::ChainPathCrossings(const std::vector<std::pair<std::string, ChainLabels::Path>>& paths) : paths_(paths) {
  pathIDs_.reserve(paths.size());
  // Paths with the same ID share one number, so a query can skip its own edge by comparing
  // integers.
  for (const auto& [id, path] : paths) pathIDs_.push_back(idNumbers_.try_emplace(id, static_cast<std::uint32_t>(idNumbers_.size())).first->second);

  // Each filed segment under each cell it touches, once, in the order of the paths and segments:
  // a batch of paths at a time, on several threads for many paths.
  struct Filing {
    std::int64_t cx, cy;
    Entry entry;
  };
  struct Batch {
    std::vector<Filing> filings;
    std::vector<Entry> unfiled;
  };
  constexpr std::size_t pathsPerBatch = 256;
  std::uint32_t total = 0;
  // `firstSegment_[p] + j` is the flat index of segment j of path p, which is also its slot in the
  // marks. `j + 1 < size` leaves out paths with fewer than two samples without underflow.
  for (std::uint32_t p = 0; p < paths.size(); ++p) {
    firstSegment_.push_back(total);
    const auto& samples = paths[p].second.samples;
    for (std::uint32_t j = 0; j + 1 < samples.size(); ++j, ++total) all_.push_back({p, j});
  }
  std::vector<Batch> batches((paths.size() + pathsPerBatch - 1) / pathsPerBatch);
  ChainParallelBatches::run(paths.size(), pathsPerBatch, 2048, [&] {
    return [&, touched = std::vector<std::pair<std::int64_t, std::int64_t>>()](std::size_t begin, std::size_t end) mutable {
      // Batches begin at multiples of 256, so each call writes to an element of its own and needs
      // no lock. Reading the elements in order later restores path order, whichever thread did the
      // work.
      Batch& batch = batches[begin / pathsPerBatch];
      for (auto p = static_cast<std::uint32_t>(begin); p < end; ++p) {
        const auto& samples = paths[p].second.samples;
        for (std::uint32_t j = 0; j + 1 < samples.size(); ++j) {
          if (!isFiled(samples[j], samples[j + 1])) {
            // Too long (or too far out) for the cells: met by every segment.
            batch.unfiled.push_back({p, j});
            continue;
          }
          touched.clear();
          forCells(samples[j], samples[j + 1], [&](std::int64_t cx, std::int64_t cy) { touched.emplace_back(cx, cy); });
          // The boxes of neighbouring pieces overlap, so repeated cells are dropped here.
          std::sort(touched.begin(), touched.end());
          touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
          for (const auto& [cx, cy] : touched) batch.filings.push_back({cx, cy, {p, j}});
        }
      }
    };
  });
  marks_.seen.assign(total, 0);
  std::size_t filed = 0;
  for (const Batch& batch : batches) {
    unfiled_.insert(unfiled_.end(), batch.unfiled.begin(), batch.unfiled.end());
    filed += batch.filings.size();
  }
  const auto eachFiling = [&](auto&& visit) {
    for (const Batch& batch : batches)
      for (const Filing& f : batch.filings) visit(f);
  };
  if (filed == 0) {
    cellStarts_.assign(1, 0);
    return;
  }

  std::int64_t minX = std::numeric_limits<std::int64_t>::max(), maxX = std::numeric_limits<std::int64_t>::min();
  std::int64_t minY = minX, maxY = maxX;
  eachFiling([&](const Filing& f) {
    minX = std::min(minX, f.cx);
    maxX = std::max(maxX, f.cx);
    minY = std::min(minY, f.cy);
    maxY = std::max(maxY, f.cy);
  });
  // Spans past what a difference of cell numbers holds count as too wide.
  const double spanX = static_cast<double>(maxX) - static_cast<double>(minX) + 1;
  const double spanY = static_cast<double>(maxY) - static_cast<double>(minY) + 1;
  // A full table is used while it stays in proportion to the filings: 1000 filings allow 8096
  // cells, so 80 by 100 is dense and 90 by 90 goes to the hash map.
  dense_ = spanX * spanY <= 4.0 * static_cast<double>(filed) + 4096;
  std::vector<std::uint32_t> numbers;
  numbers.reserve(filed);
  std::uint32_t cellCount = 0;
  if (dense_) {
    firstColumn_ = minX;
    firstRow_ = minY;
    columns_ = static_cast<std::int64_t>(spanX);
    rows_ = static_cast<std::int64_t>(spanY);
    cellCount = static_cast<std::uint32_t>(columns_ * rows_);
    eachFiling([&](const Filing& f) { numbers.push_back(cellNumber(f.cx, f.cy)); });
  } else {
    eachFiling([&](const Filing& f) {
      numbers.push_back(sparseCells_.try_emplace(ChainGridCells::key(f.cx, f.cy), static_cast<std::uint32_t>(sparseCells_.size())).first->second);
    });
    cellCount = static_cast<std::uint32_t>(sparseCells_.size());
  }
  // Counted into place: each cell keeps its segments in the order they were filed.
  cellStarts_.assign(static_cast<std::size_t>(cellCount) + 1, 0);
  // Counting one slot ahead lets the running sum turn counts into starts. Cell numbers 2, 0, 2
  // over three cells give 0, 1, 0, 2 and then 0, 1, 1, 3: cell 1 is empty and cell 2 owns entries
  // 1 and 2.
  for (const std::uint32_t n : numbers) ++cellStarts_[n + 1];
  for (std::size_t c = 0; c < cellCount; ++c) cellStarts_[c + 1] += cellStarts_[c];
  entries_.resize(filed);
  std::vector<std::uint32_t> next(cellStarts_.begin(), cellStarts_.end() - 1);
  std::size_t k = 0;
  // `k` relies on this pass visiting the filings in the same order as the one that filled
  // `numbers`.
  eachFiling([&](const Filing& f) { entries_[next[numbers[k++]]++] = f.entry; });
}

std::uint32_t ChainPathCrossings::idNumber(const std::string& edgeID) const {
  const auto found = idNumbers_.find(edgeID);
  return found == idNumbers_.end() ? noID : found->second;
}

// Gives a caller marks of its own. The overloads without a marks argument write to the shared
// `marks_` although they are const, so queries running at the same time each need separate marks.
ChainPathCrossings::Marks ChainPathCrossings::marks() const { return {std::vector<std::uint32_t>(marks_.seen.size(), 0), 0}; }

template <typename Found>
void ChainPathCrossings::crossingsOfSegment(std::uint32_t id, const ChainLabels::Path& path, std::size_t i, Marks& marks,
                                            Found&& found) const {
  const ChainBounds& b = path.bounds;
  const ChainLabels::Sample& a0 = path.samples[i];
  const ChainLabels::Sample& a1 = path.samples[i + 1];
  const double rx = a1.x - a0.x, ry = a1.y - a0.y;
  // A new generation makes all earlier marks stale without clearing them. When the counter wraps
  // to zero, old marks could match again, so they are cleared and counting restarts at 1.
  if (++marks.generation == 0) {
    std::fill(marks.seen.begin(), marks.seen.end(), 0);
    marks.generation = 1;
  }
  const auto meet = [&](const Entry* begin, const Entry* end) {
    for (const Entry* at = begin; at != end; ++at) {
      const Entry& entry = *at;
      std::uint32_t& seen = marks.seen[firstSegment_[entry.path] + entry.segment];
      if (seen == marks.generation) continue;
      seen = marks.generation;
      if (pathIDs_[entry.path] == id) continue;
      const ChainLabels::Path& other = paths_[entry.path].second;
      const ChainBounds& o = other.bounds;
      if (!(b.maxX >= o.minX && o.maxX >= b.minX && b.maxY >= o.minY && o.maxY >= b.minY)) continue;
      const ChainLabels::Sample& b0 = other.samples[entry.segment];
      const ChainLabels::Sample& b1 = other.samples[entry.segment + 1];
      const double qx = b1.x - b0.x, qy = b1.y - b0.y, wx = b0.x - a0.x, wy = b0.y - a0.y;
      // Solves a0 + s*r = b0 + u*q. For (0,0)-(4,0) against (1,-1)-(1,3), den is 16 and both s and
      // u are 0.25, so with sample distances 2 and 6 the crossing lies at 3. Parallel segments,
      // overlapping ones included, report nothing.
      const double den = rx * qy - ry * qx;
      if (std::fabs(den) < 1e-12) continue;
      const double s = (wx * qy - wy * qx) / den, u = (wx * ry - wy * rx) / den;
      if (!(s >= 0 && s <= 1 && u >= 0 && u <= 1)) continue;
      const double d = a0.distance + (a1.distance - a0.distance) * s;
      // Contacts at the very ends of the path are not reported, such as where edges start from a
      // common point.
      if (d > 1e-8 && d < path.length - 1e-8) found(d);
    }
  };
  if (!isFiled(a0, a1)) {
    meet(all_.data(), all_.data() + all_.size());
    return;
  }
  // Unfiled segments appear in no cell, so they are met separately whatever cells this segment
  // touches.
  meet(unfiled_.data(), unfiled_.data() + unfiled_.size());
  forCells(a0, a1, [&](std::int64_t cx, std::int64_t cy) {
    const std::uint32_t cell = cellNumber(cx, cy);
    if (cell != noCell) meet(entries_.data() + cellStarts_[cell], entries_.data() + cellStarts_[cell + 1]);
  });
}

std::vector<double> ChainPathCrossings::distances(const std::string& edgeID, const ChainLabels::Path& path) const {
  return distances(edgeID, path, marks_);
}

std::vector<double> ChainPathCrossings::distances(const std::string& edgeID, const ChainLabels::Path& path, Marks& marks) const {
  std::vector<double> found;
  const std::uint32_t id = idNumber(edgeID);
  for (std::size_t i = 0; i + 1 < path.samples.size(); ++i)
    crossingsOfSegment(id, path, i, marks, [&](double d) { found.push_back(d); });
  // A crossing at a joint between two segments is found on both, at s = 1 and at s = 0. Each value
  // is compared with the one before it, kept or not, so a run of close values collapses to its
  // first.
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
  const std::uint32_t id = idNumber(edgeID);
  for (std::size_t i = 0; i + 1 < path.samples.size(); ++i) {
    // Depends on sample distances never decreasing along the path. With a crossing at 1.2, a
    // segment starting at 1.5 ends the search.
    if (first && path.samples[i].distance > *first) break;
    crossingsOfSegment(id, path, i, marks, [&](double d) {
      // Candidates arrive in cell order rather than by distance, so the minimum is taken over the
      // whole segment.
      if (!first || d < *first) first = d;
    });
  }
  return first;
}
