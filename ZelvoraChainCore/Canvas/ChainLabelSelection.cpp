#include "Canvas/ChainLabelSelection.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <unordered_map>

#include "Canvas/CanvasJSON.hpp"
#include "Canvas/ChainGridCells.hpp"
#include "Canvas/ChainParallelBatches.hpp"

namespace ChainLabelSelection {

namespace {

using std::numbers::pi;

// The cells a rectangle touches; nothing for one beyond the cells' reach.
struct CellRange {
  std::int64_t x0, x1, y0, y1;
  std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  friend auto operator<=>(const CellRange&, const CellRange&) = default;
};

std::optional<CellRange> cellsOf(const Bounds& r, double cellSize) {
  const double limit = 2305843009213693952.0;  // 2^61
  const double values[4] = {std::floor(r.minX / cellSize), std::floor(r.maxX / cellSize), std::floor(r.minY / cellSize),
                            std::floor(r.maxY / cellSize)};
  for (double v : values)
    if (!std::isfinite(v) || std::fabs(v) >= limit) return std::nullopt;
  const CellRange range{static_cast<std::int64_t>(values[0]), static_cast<std::int64_t>(values[1]),
                        static_cast<std::int64_t>(values[2]), static_cast<std::int64_t>(values[3])};
  if (range.x1 < range.x0 || range.y1 < range.y0) return std::nullopt;
  return range;
}

// A uniform grid of numbered items. Queries touching more than 64 cells, and items without a
// usable rectangle, fall back to everything.
class SpatialIndex {
 public:
  explicit SpatialIndex(double cellSize) : cellSize_(cellSize) {}

  void insert(const std::optional<Bounds>& rectangle) {
    const auto item = static_cast<std::uint32_t>(marks_.size());
    marks_.push_back(0);
    queryCache_.clear();
    const auto range = rectangle ? cellRange(*rectangle) : std::nullopt;
    if (!range) {
      unindexed_.push_back(item);
      return;
    }
    for (std::int64_t x = range->x0; x <= range->x1; ++x)
      for (std::int64_t y = range->y0; y <= range->y1; ++y) cells_[{x, y}].push_back(item);
  }

  // Item numbers in ascending order.
  const std::vector<std::uint32_t>& query(const Bounds& rectangle) {
    const auto range = cellRange(rectangle);
    if (!range) {
      all_.resize(marks_.size());
      for (std::size_t i = 0; i < all_.size(); ++i) all_[i] = static_cast<std::uint32_t>(i);
      return all_;
    }
    if (const auto cached = queryCache_.find(*range); cached != queryCache_.end()) return cached->second;
    if (++generation_ == 0) {
      std::fill(marks_.begin(), marks_.end(), 0);
      generation_ = 1;
    }
    std::vector<std::uint32_t> found;
    for (std::uint32_t item : unindexed_) {
      marks_[item] = generation_;
      found.push_back(item);
    }
    for (std::int64_t x = range->x0; x <= range->x1; ++x)
      for (std::int64_t y = range->y0; y <= range->y1; ++y) {
        const auto cell = cells_.find({x, y});
        if (cell == cells_.end()) continue;
        for (std::uint32_t item : cell->second)
          if (marks_[item] != generation_) {
            marks_[item] = generation_;
            found.push_back(item);
          }
      }
    std::sort(found.begin(), found.end());
    return queryCache_[*range] = std::move(found);
  }

 private:
  // At most 64 cells.
  std::optional<CellRange> cellRange(const Bounds& r) const {
    const std::optional<CellRange> range = cellsOf(r, cellSize_);
    if (!range) return std::nullopt;
    const std::int64_t width = range->x1 - range->x0 + 1, height = range->y1 - range->y0 + 1;
    if (width > 64 || height > 64 || width > 64 / height) return std::nullopt;
    return range;
  }

  double cellSize_;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> unindexed_;
  std::vector<std::uint64_t> marks_;
  std::uint64_t generation_ = 0;
  std::map<CellRange, std::vector<std::uint32_t>> queryCache_;
  std::vector<std::uint32_t> all_;
};

}  // namespace

// The edges' segments filed by square cells: each under the cells its pieces (none longer than a
// cell, boxes grown by a hair) pass through, with its ends and its number. Within a cell the
// segments of one edge lie together, as a run with the edge's number and the bounds of its
// segments. A query reads the cells its rectangle touches; one touching more than 256 cells reads
// every segment.
class SegmentGrid {
 public:
  struct Entry {
    Point start, end;
    std::uint32_t segment;
  };
  // The segments of one edge filed together, `entries` [begin, end) of their list.
  struct Run {
    Bounds bounds;
    std::uint32_t edge;
    std::uint32_t begin, end;
  };

  explicit SegmentGrid(double cellSize) : cellSize_(cellSize) {}

  std::size_t size() const { return all_.entries.size(); }

  // Segments are inserted edge after edge.
  void insert(const Point& a, const Point& b, std::uint32_t edge) {
    std::vector<std::uint64_t> keys;
    const bool indexed = cellKeys(a, b, keys);
    file(a, b, edge, keys, indexed);
  }

  // The keys of the cells segment (a, b) is filed under, each once, added to `keys`; false when
  // it is (also) filed with the segments met by every query: one too long for the cells, or with
  // a piece too wide for them (the cells of its earlier pieces still hold it). Reads only the cell
  // size, so threads may work out different segments at once.
  bool cellKeys(const Point& a, const Point& b, std::vector<std::uint64_t>& keys) const {
    const std::size_t first = keys.size();
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double steps = std::ceil(length / cellSize_);
    if (!std::isfinite(steps) || steps > 4096) return false;
    bool indexed = true;
    const int pieces = std::max(1, static_cast<int>(steps));
    for (int k = 0; k < pieces; ++k) {
      const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
      const double x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
      const double y0 = a.y + (b.y - a.y) * t0, y1 = a.y + (b.y - a.y) * t1;
      const double hair = 1e-12 * std::max({1.0, std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
      const auto range = cellRange({std::min(x0, x1) - hair, std::min(y0, y1) - hair, std::max(x0, x1) + hair, std::max(y0, y1) + hair});
      if (!range) {
        indexed = false;
        break;
      }
      for (std::int64_t x = range->x0; x <= range->x1; ++x)
        for (std::int64_t y = range->y0; y <= range->y1; ++y) keys.push_back(key(x, y));
    }
    // A cell holds a segment once, wherever among its pieces it first meets it.
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end());
    keys.erase(std::unique(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end()), keys.end());
    return indexed;
  }

  // Makes room for `segments` more segments, filed under the cells of `keys` (one key for each
  // time a cell is met).
  void reserve(std::size_t segments, std::span<const std::uint64_t> keys) {
    all_.entries.reserve(all_.entries.size() + segments);
    std::unordered_map<std::uint64_t, std::size_t> counts;
    for (const std::uint64_t k : keys) ++counts[k];
    for (const auto& [k, n] : counts) {
      Cell& cell = cells_[k];
      cell.entries.reserve(cell.entries.size() + n);
    }
  }

  // Files the next segment under the cells `cellKeys` found for it.
  void file(const Point& a, const Point& b, std::uint32_t edge, std::span<const std::uint64_t> keys, bool indexed) {
    const Entry entry{a, b, static_cast<std::uint32_t>(all_.entries.size())};
    all_.add(entry, edge);
    for (const std::uint64_t k : keys) cells_[k].add(entry, edge);
    if (!indexed) unindexed_.add(entry, edge);
  }

  // Calls `visit(run, entries)` with every run that may hold a segment touching the rectangle,
  // some segments more than once, until it answers true.
  template <typename Visit>
  void query(const Bounds& rectangle, Visit&& visit) const {
    const auto range = cellRange(rectangle);
    if (!range || range->count() > 256) {
      all_.query(visit);
      return;
    }
    if (unindexed_.query(visit)) return;
    for (std::int64_t x = range->x0; x <= range->x1; ++x)
      for (std::int64_t y = range->y0; y <= range->y1; ++y) {
        const auto cell = cells_.find(key(x, y));
        if (cell != cells_.end() && cell->second.query(visit)) return;
      }
  }

 private:
  struct Cell {
    std::vector<Run> runs;
    std::vector<Entry> entries;

    void add(const Entry& entry, std::uint32_t edge) {
      const auto at = static_cast<std::uint32_t>(entries.size());
      if (runs.empty() || runs.back().edge != edge) runs.push_back({segmentBounds(entry), edge, at, at});
      Run& run = runs.back();
      const Bounds b = segmentBounds(entry);
      run.bounds = {std::min(run.bounds.minX, b.minX), std::min(run.bounds.minY, b.minY), std::max(run.bounds.maxX, b.maxX),
                    std::max(run.bounds.maxY, b.maxY)};
      run.end = at + 1;
      entries.push_back(entry);
    }

    template <typename Visit>
    bool query(Visit& visit) const {
      for (const Run& run : runs)
        if (visit(run, entries)) return true;
      return false;
    }
  };

  static Bounds segmentBounds(const Entry& e) {
    return {std::min(e.start.x, e.end.x), std::min(e.start.y, e.end.y), std::max(e.start.x, e.end.x), std::max(e.start.y, e.end.y)};
  }

  // At most 65 cells a side.
  std::optional<CellRange> cellRange(const Bounds& r) const {
    const std::optional<CellRange> range = cellsOf(r, cellSize_);
    if (!range || range->x1 - range->x0 > 64 || range->y1 - range->y0 > 64) return std::nullopt;
    return range;
  }
  static std::uint64_t key(std::int64_t x, std::int64_t y) { return ChainGridCells::key(x, y); }

  double cellSize_;
  std::unordered_map<std::uint64_t, Cell> cells_;
  Cell unindexed_;
  Cell all_;
};

// The edges' strokes and, for a directed graph, the last stretch of each edge (where its head is
// drawn), filed as one segment of its edge.
struct FiledEdges::Cells {
  // Segments are filed in cells half a unit wide, along their length: a label's box meets the
  // segments passing near it rather than every segment whose box covers the squares it touches.
  static constexpr double cellSize = 0.5;

  std::vector<Bounds> edgeBounds;
  SegmentGrid strokes{cellSize};
  SegmentGrid heads{cellSize};
};

namespace {

// A stretch of an edge's polyline.
struct Segment {
  std::size_t edgeIndex;
  Point start, end;
};

// The last stretch of a directed edge, where its head is drawn: from the point `reach` back along
// the edge's polyline to its end (the target's centre).
Segment arrowHeadStretch(std::size_t edgeIndex, const std::vector<Point>& points, double reach) {
  Point from = points.back();
  double left = reach;
  for (std::size_t i = points.size() - 1; i > 0; --i) {
    const Point& a = points[i - 1];
    const Point& b = points[i];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length >= left) {
      const double t = length > 0 ? left / length : 0;
      from = {b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t};
      break;
    }
    left -= length;
    from = a;
  }
  return {edgeIndex, from, points.back()};
}

bool isTrueRotation(const Box& b) {
  return b.hy == b.wx && b.hx == -b.wy && std::fabs(b.wx * b.wx + b.wy * b.wy - 1) <= 0x1p-49;
}

double foldedDegrees(double radians) {
  double a = radians * 180 / pi;
  while (a > 90) a -= 180;
  while (a < -90) a += 180;
  return a == 0 ? 0.0 : a;
}

// Where a box reaches other edges: a segment clear of `bounds` (which hold the box grown by the
// clearance, and a little more against rounding) cannot meet it, and an edge whose bounds lie
// clear of the box's reach counts for nothing.
struct Reach {
  Reach(const Box& box, double clearance)
      : bounds(box.bounds(clearance)),
        x(box.x),
        y(box.y),
        ex(clearance + box.w * std::fabs(box.wx) + box.h * std::fabs(box.hx)),
        ey(clearance + box.w * std::fabs(box.wy) + box.h * std::fabs(box.hy)) {}

  bool clearOf(const Bounds& b) const { return x + ex < b.minX || b.maxX < x - ex || y + ey < b.minY || b.maxY < y - ey; }

  Bounds bounds;
  double x, y, ex, ey;
};

// The strokes and heads of other edges that may meet one group of a record's candidates (those of
// one section, which lie close together), read from the cells once for the whole group: each
// stroke segment and head once, the segments grouped by edge. A candidate's test then reads this
// short list in order instead of the cells.
struct NearbyEdges {
  struct Stroke {
    Point start, end;
  };
  // An edge's segments near the group, `strokes` [begin, end).
  struct Edge {
    Bounds bounds;
    std::uint32_t edge;
    std::uint32_t begin, end;
  };
  // A head and the position of its edge in `edges`, or -1 when none of its stroke is near.
  struct Head {
    Point start, end;
    std::int64_t edge;
  };

  std::vector<Stroke> strokes;
  std::vector<Edge> edges;
  std::vector<Head> heads;
};

// What scoring candidates writes as it goes, one set per thread: per edge the candidate's
// generation, doubled, and 1 once the edge is settled; per edge the generation of the last
// candidate that crossed its stroke; per segment and per head the generation that judged or
// gathered it. Besides, the strokes and heads last gathered, and per edge among them the last
// candidate that crossed its stroke.
struct Scratch {
  // A segment met while gathering: its edge, its number and its ends.
  struct Found {
    std::uint32_t edge, segment;
    Point start, end;
  };

  Scratch() = default;
  Scratch(std::size_t edges, std::size_t segments, std::size_t heads)
      : edgeState(edges, 0), crossed(edges, 0), segmentSeen(segments, 0), headSeen(heads, 0) {}

  // Starts the marks of a new candidate, or of a new gathering.
  void next() {
    if (++generation != 0) return;
    for (auto* marks : {&edgeState, &crossed, &segmentSeen, &headSeen}) std::fill(marks->begin(), marks->end(), 0);
    generation = 1;
  }

  // Starts the marks of a new candidate over `near`.
  std::uint64_t nextNearCandidate() {
    if (nearCrossed.size() < near.edges.size()) nearCrossed.resize(near.edges.size(), 0);
    if (++nearCandidate == 0) {
      std::fill(nearCrossed.begin(), nearCrossed.end(), 0);
      nearCandidate = 1;
    }
    return nearCandidate;
  }

  std::vector<std::uint64_t> edgeState, crossed, segmentSeen, headSeen;
  std::uint64_t generation = 0;
  std::vector<Found> found;
  NearbyEdges near;
  std::vector<std::uint64_t> nearCrossed;
  std::uint64_t nearCandidate = 0;
};

// The part of the candidates' scores that the labels placed do not change, worked out ahead for
// one record: per candidate, in order, the costs of the node discs it meets (in node order) and
// the number of other edges' strokes and heads it meets. It covers the first section's candidates
// and stops after the first that meets none of them; the later ones are scored in full if they
// are reached, against the best score of those before.
struct FixedScores {
  // The candidates these parts are of, as `candidate` makes them.
  std::vector<Box> boxes;
  std::vector<std::uint32_t> hits;
  std::vector<std::uint32_t> nodeCostEnds;
  std::vector<double> nodeCosts;
};

class Selector {
 public:
  // `edges` are the input's.
  Selector(const Input& input, const FiledEdges::Cells& edges)
      : input_(input),
        edgeBounds_(edges.edgeBounds),
        segmentIndex_(edges.strokes),
        placedIndex_(std::max(2 * input.nodeRadius, 1.0)),
        headIndex_(edges.heads),
        placed_(input.initialBoxes) {
    // Ids compared as numbers: equal ids get equal numbers.
    std::unordered_map<std::string, std::size_t> idNumbers;
    const auto number = [&](const std::string& id) { return idNumbers.try_emplace(id, idNumbers.size()).first->second; };
    for (const Edge& edge : input.edges) edgeIDNumbers_.push_back(number(edge.id));
    for (const CompactRecord& record : input.records) recordIDNumbers_.push_back(number(record.id));
    for (const Box& box : input.initialBoxes)
      placedIndex_.insert(isTrueRotation(box) ? std::optional<Bounds>(box.bounds(0)) : std::nullopt);
    scratch_ = scratch();
  }

  Scratch scratch() const { return Scratch(input_.edges.size(), segmentIndex_.size(), headIndex_.size()); }

  // The fixed parts of a record's candidate scores; reads none of what placing labels changes, so
  // threads may work out different records at once, and while `place` places others.
  FixedScores fixedScores(std::size_t recordIndex, Scratch& scratch) const {
    const CompactRecord& record = input_.records[recordIndex];
    const std::size_t recordID = recordIDNumbers_[recordIndex];
    FixedScores fixed;
    if (record.sections.empty()) return fixed;
    gatherNearby(record, record.sections.front(), recordID, scratch);
    for (double r : input_.ratios) {
      const Box& box = fixed.boxes.emplace_back(candidate(record, record.sections.front(), r));
      for (const Point& p : input_.nodes)
        if (const double cost = nodeCost(box, p); cost > 0) fixed.nodeCosts.push_back(cost);
      fixed.nodeCostEnds.push_back(static_cast<std::uint32_t>(fixed.nodeCosts.size()));
      double hits = 0;
      nearbyStrokesAndHeads(box, hits, scratch);
      fixed.hits.push_back(static_cast<std::uint32_t>(hits / 100));
      const std::size_t k = fixed.hits.size() - 1;
      if (fixed.hits[k] == 0 && fixed.nodeCostEnds[k] == (k == 0 ? 0 : fixed.nodeCostEnds[k - 1])) return fixed;
    }
    return fixed;
  }

  // Chooses the record's candidate and places it; `fixed` holds what `fixedScores` gives for it,
  // or nothing.
  std::int64_t place(std::size_t recordIndex, const FixedScores* fixed) {
    const CompactRecord& record = input_.records[recordIndex];
    const std::size_t recordID = recordIDNumbers_[recordIndex];
    double best = std::numeric_limits<double>::infinity();
    std::int64_t chosen = -1;
    Box chosenBox;
    const std::size_t ratioCount = input_.ratios.size();
    const std::size_t known = fixed ? fixed->hits.size() : 0;
    // The first candidate scoring exactly 0 ends the search.
    [&] {
      for (std::size_t i = 0; i < record.sections.size(); ++i) {
        for (std::size_t j = 0; j < ratioCount; ++j) {
          const std::size_t k = i * ratioCount + j;
          const Box box = k < known ? fixed->boxes[k] : candidate(record, record.sections[i], input_.ratios[j]);
          const double s = k < known ? scoreWithFixed(box, *fixed, k, best) : score(box, recordID, best);
          if (s < best) {
            best = s;
            chosen = static_cast<std::int64_t>(k);
            chosenBox = box;
          }
          if (s == 0) return;
        }
      }
    }();
    if (chosen >= 0) {
      placed_.push_back(chosenBox);
      placedIndex_.insert(chosenBox.bounds(0));
    }
    return chosen;
  }

 private:
  Box candidate(const CompactRecord& record, const std::optional<std::vector<double>>& section, double r) const {
    double x, y, angle;
    if (section && record.path) {
      const double d = (*section)[0] + r * ((*section)[1] - (*section)[0]);
      const PathPoint p = record.path->sample(d);
      x = p.point.x;
      y = p.point.y;
      angle = foldedDegrees(std::atan2(-p.tangentY, p.tangentX));
    } else if (!record.curve) {
      const Vector& start = record.geometry.start;
      x = start.x + r * (record.shaftEnd.x - start.x);
      y = start.y + r * (record.shaftEnd.y - start.y);
      angle = foldedDegrees(std::atan2(-(record.to.y - record.from.y), record.to.x - record.from.x));
    } else {
      const ChainPoint p = curvePoint(*record.curve, r);
      const auto [dx, dy] = record.curve->derivative(r);
      x = p.x;
      y = p.y;
      angle = foldedDegrees(std::atan2(-dy, dx));
    }
    const double s = std::sin(-angle * pi / 180), c = std::cos(-angle * pi / 180);
    return {x, y, c, s, -s, c, record.metrics.width / 2, record.metrics.height / 2};
  }

  // The candidate's score. Stops as soon as the sum reaches `best`: such a candidate can no longer
  // win. The parts are added in one order (labels placed, node discs, strokes, heads), so that a
  // score made with the fixed parts worked out ahead is this one to the last bit.
  double score(const Box& box, std::size_t recordID, double best) {
    double sum = overlaps(box, best);
    if (sum >= best) return sum;
    for (const Point& p : input_.nodes) {
      if (const double cost = nodeCost(box, p); cost > 0) sum += cost;
      if (sum >= best) return sum;
    }
    strokesAndHeads(box, recordID, best, sum, scratch_);
    return sum;
  }

  double scoreWithFixed(const Box& box, const FixedScores& fixed, std::size_t k, double best) {
    double sum = overlaps(box, best);
    if (sum >= best) return sum;
    for (std::uint32_t i = k == 0 ? 0 : fixed.nodeCostEnds[k - 1]; i < fixed.nodeCostEnds[k]; ++i) {
      sum += fixed.nodeCosts[i];
      if (sum >= best) return sum;
    }
    for (std::uint32_t n = 0; n < fixed.hits[k] && sum < best; ++n) sum += 100;
    return sum;
  }

  // The labels already placed that the box overlaps.
  double overlaps(const Box& box, double best) {
    double sum = 0;
    for (std::uint32_t item : placedIndex_.query(box.bounds(0))) {
      const double depth = Box::overlapDepth(box, placed_[item]);
      if (depth > 0) sum += depth * 100 + 1000;
      if (sum >= best) return sum;
    }
    return sum;
  }

  // What a node disc the box reaches into costs; 0 for one it keeps clear of.
  double nodeCost(const Box& box, const Point& p) const {
    const double dx = p.x - box.x, dy = p.y - box.y;
    const double lu = box.wx * dx + box.wy * dy, lv = box.hx * dx + box.hy * dy;
    const double eu = std::max(0.0, std::fabs(lu) - box.w), ev = std::max(0.0, std::fabs(lv) - box.h);
    double distance = 0;
    if (eu != 0 || ev != 0) {
      const double m = std::max(eu, ev);
      distance = m * std::sqrt((eu / m) * (eu / m) + (ev / m) * (ev / m));
    }
    return input_.nodeRadius > distance ? (input_.nodeRadius - distance) * 100 + 1000 : 0;
  }

  // Adds 100 to `sum` for every other edge whose stroke comes within the clearance of the box,
  // then for every other edge not counted so whose head the box meets; stops once `sum` reaches
  // `best`.
  void strokesAndHeads(const Box& box, std::size_t recordID, double best, double& sum, Scratch& scratch) const {
    const double clearance = input_.clearance;
    // An edge is settled by its first segment that meets the box, or at once when it is the
    // label's own or its box lies clear of the box's reach.
    const Reach boxReach(box, clearance);
    const Bounds& reach = boxReach.bounds;
    scratch.next();
    const std::uint64_t generation = scratch.generation, eligible = generation << 1, settled = eligible | 1;
    segmentIndex_.query(reach, [&](const SegmentGrid::Run& run, const std::vector<SegmentGrid::Entry>& entries) {
      if (!overlap(run.bounds, reach)) return false;
      std::uint64_t& state = scratch.edgeState[run.edge];
      if (state == settled) return false;
      if (state != eligible) {
        if (edgeIDNumbers_[run.edge] == recordID || boxReach.clearOf(edgeBounds_[run.edge])) {
          state = settled;
          return false;
        }
        state = eligible;
      }
      for (std::uint32_t i = run.begin; i < run.end; ++i) {
        const SegmentGrid::Entry& segment = entries[i];
        if (!overlap(segmentBounds(segment.start, segment.end), reach)) continue;
        // A segment met again in another cell was judged already.
        std::uint64_t& seen = scratch.segmentSeen[segment.segment];
        if (seen == generation) continue;
        seen = generation;
        if (!box.intersectsSegment(segment.start, segment.end, clearance)) continue;
        state = settled;
        sum += 100;
        scratch.crossed[run.edge] = generation;
        return sum >= best;
      }
      return false;
    });
    if (sum >= best) return;
    // The heads of other edges cost as a crossing does, once per edge with its stroke.
    const double halfWidth = input_.arrowShaftInset;
    const Bounds headReach = box.bounds(halfWidth);
    headIndex_.query(headReach, [&](const SegmentGrid::Run& run, const std::vector<SegmentGrid::Entry>& entries) {
      if (!overlap(run.bounds, headReach) || edgeIDNumbers_[run.edge] == recordID || scratch.crossed[run.edge] == generation)
        return false;
      for (std::uint32_t i = run.begin; i < run.end; ++i) {
        const SegmentGrid::Entry& head = entries[i];
        std::uint64_t& seen = scratch.headSeen[head.segment];
        if (seen == generation) continue;
        seen = generation;
        if (box.intersectsSegment(head.start, head.end, halfWidth)) sum += 100;
        if (sum >= best) return true;
      }
      return false;
    });
  }

  // Gathers into `scratch.near` the strokes and heads of edges other than the record's own that
  // may meet a candidate of the section: those whose bounds meet the bounds of every candidate's
  // reach together.
  void gatherNearby(const CompactRecord& record, const std::optional<std::vector<double>>& section, std::size_t recordID,
                    Scratch& scratch) const {
    const double halfWidth = input_.arrowShaftInset;
    std::optional<Bounds> reach, headReach;
    const auto join = [](std::optional<Bounds>& into, const Bounds& b) {
      into = into ? Bounds{std::min(into->minX, b.minX), std::min(into->minY, b.minY), std::max(into->maxX, b.maxX),
                           std::max(into->maxY, b.maxY)}
                  : b;
    };
    for (double r : input_.ratios) {
      const Box box = candidate(record, section, r);
      join(reach, box.bounds(input_.clearance));
      join(headReach, box.bounds(halfWidth));
    }
    scratch.next();
    const std::uint64_t generation = scratch.generation;
    NearbyEdges& near = scratch.near;
    near.strokes.clear();
    near.edges.clear();
    near.heads.clear();
    scratch.found.clear();
    segmentIndex_.query(*reach, [&](const SegmentGrid::Run& run, const std::vector<SegmentGrid::Entry>& entries) {
      if (!overlap(run.bounds, *reach) || edgeIDNumbers_[run.edge] == recordID) return false;
      for (std::uint32_t i = run.begin; i < run.end; ++i) {
        const SegmentGrid::Entry& segment = entries[i];
        if (!overlap(segmentBounds(segment.start, segment.end), *reach)) continue;
        // A segment met again in another cell was taken already.
        std::uint64_t& seen = scratch.segmentSeen[segment.segment];
        if (seen == generation) continue;
        seen = generation;
        scratch.found.push_back({run.edge, segment.segment, segment.start, segment.end});
      }
      return false;
    });
    std::sort(scratch.found.begin(), scratch.found.end(), [](const Scratch::Found& a, const Scratch::Found& b) {
      return a.edge != b.edge ? a.edge < b.edge : a.segment < b.segment;
    });
    for (const Scratch::Found& f : scratch.found) {
      const auto at = static_cast<std::uint32_t>(near.strokes.size());
      if (near.edges.empty() || near.edges.back().edge != f.edge) near.edges.push_back({edgeBounds_[f.edge], f.edge, at, at});
      near.strokes.push_back({f.start, f.end});
      near.edges.back().end = at + 1;
    }
    headIndex_.query(*headReach, [&](const SegmentGrid::Run& run, const std::vector<SegmentGrid::Entry>& entries) {
      if (!overlap(run.bounds, *headReach) || edgeIDNumbers_[run.edge] == recordID) return false;
      const auto edge = std::lower_bound(near.edges.begin(), near.edges.end(), run.edge,
                                         [](const NearbyEdges::Edge& e, std::uint32_t number) { return e.edge < number; });
      const std::int64_t position = edge != near.edges.end() && edge->edge == run.edge ? edge - near.edges.begin() : -1;
      for (std::uint32_t i = run.begin; i < run.end; ++i) {
        const SegmentGrid::Entry& head = entries[i];
        std::uint64_t& seen = scratch.headSeen[head.segment];
        if (seen == generation) continue;
        seen = generation;
        near.heads.push_back({head.start, head.end, position});
      }
      return false;
    });
  }

  // Adds to `sum` what `strokesAndHeads` adds with no best to stop at, from the strokes and heads
  // gathered for the box's section.
  void nearbyStrokesAndHeads(const Box& box, double& sum, Scratch& scratch) const {
    const double clearance = input_.clearance;
    const Reach reach(box, clearance);
    const NearbyEdges& near = scratch.near;
    const std::uint64_t candidate = scratch.nextNearCandidate();
    for (std::size_t e = 0; e < near.edges.size(); ++e) {
      const NearbyEdges::Edge& edge = near.edges[e];
      if (reach.clearOf(edge.bounds)) continue;
      for (std::uint32_t i = edge.begin; i < edge.end; ++i) {
        const NearbyEdges::Stroke& segment = near.strokes[i];
        if (!overlap(segmentBounds(segment.start, segment.end), reach.bounds)) continue;
        if (!box.intersectsSegment(segment.start, segment.end, clearance)) continue;
        sum += 100;
        scratch.nearCrossed[e] = candidate;
        break;
      }
    }
    const double halfWidth = input_.arrowShaftInset;
    const Bounds headReach = box.bounds(halfWidth);
    for (const NearbyEdges::Head& head : near.heads) {
      if (!overlap(segmentBounds(head.start, head.end), headReach)) continue;
      if (head.edge >= 0 && scratch.nearCrossed[static_cast<std::size_t>(head.edge)] == candidate) continue;
      if (box.intersectsSegment(head.start, head.end, halfWidth)) sum += 100;
    }
  }

  static bool overlap(const Bounds& a, const Bounds& b) {
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
  }

  static Bounds segmentBounds(const Point& a, const Point& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  const Input& input_;
  std::vector<std::size_t> edgeIDNumbers_;
  std::vector<std::size_t> recordIDNumbers_;
  const std::vector<Bounds>& edgeBounds_;
  const SegmentGrid& segmentIndex_;
  SpatialIndex placedIndex_;
  const SegmentGrid& headIndex_;
  std::vector<Box> placed_;
  Scratch scratch_;
};

// ---- validation ----

bool finite(double x) { return std::isfinite(x); }
bool finite(const ChainPoint& p) { return finite(p.x) && finite(p.y); }
bool finiteNonNegative(double x) { return finite(x) && x >= 0; }

bool geometryIsValid(const Geometry& g) {
  if (!finite(g.start) || !finite(g.end)) return false;
  if (g.kind == "line") return true;
  if (g.kind == "cubic") return g.c1 && g.c2 && finite(*g.c1) && finite(*g.c2);
  if (g.kind == "arc")
    return g.center && finite(*g.center) && g.radius && finiteNonNegative(*g.radius) && g.startAngle && finite(*g.startAngle) &&
           g.sweepAngle && finite(*g.sweepAngle);
  return false;
}

bool recordIsValid(const CompactRecord& r) {
  if (!finite(r.from) || !finite(r.to) || !finite(r.shaftEnd) || !geometryIsValid(r.geometry)) return false;
  if (!finiteNonNegative(r.metrics.width) || !finiteNonNegative(r.metrics.height) || !finite(r.startT) || !finite(r.endT))
    return false;
  if (r.sections.empty()) return false;
  for (const auto& section : r.sections)
    if (section && (section->size() != 2 || !finite((*section)[0]) || !finite((*section)[1]))) return false;
  if (r.curve && !(finite(r.curve->start) && finite(r.curve->c1) && finite(r.curve->c2) && finite(r.curve->end))) return false;
  if (!r.path) return std::all_of(r.sections.begin(), r.sections.end(), [](const auto& s) { return !s.has_value(); });
  if (!geometryIsValid(r.path->geometry) || !finiteNonNegative(r.path->length) || r.path->samples.size() < 2) return false;
  return std::all_of(r.path->samples.begin(), r.path->samples.end(),
                     [](const Sample& s) { return finite(s.x) && finite(s.y) && finite(s.t) && finite(s.distance); });
}

// ---- JSON ----

const ChainValue::Array& compactArray(const ChainValue& value, std::size_t count, std::string_view record) {
  const ChainValue::Array* elements = value.arrayValue();
  if (elements == nullptr || elements->size() < count)
    throw ChainJSONDecodingError("The " + std::string(record) + " is not an array of " + std::to_string(count) + " numbers.");
  return *elements;
}

std::vector<double> compactNumbers(const ChainValue& value, std::size_t count, std::string_view record) {
  const ChainValue::Array& elements = compactArray(value, count, record);
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(CanvasJSON::number(elements[i], record));
  return numbers;
}

Input decodeInput(const ChainValue& json) {
  const CanvasJSON::ObjectReader m(json, "label selection input");
  Input input;
  input.nodeRadius = m.number("nodeRadius");
  input.clearance = m.number("clearance");
  input.arrowShaftInset = m.number("arrowShaftInset");
  input.directed = m.boolean("directed");
  input.ratios = CanvasJSON::numbers(m.array("ratios"), "ratio list");
  for (const ChainValue& p : m.array("nodes")) {
    const auto v = compactNumbers(p, 2, "node point");
    input.nodes.push_back({v[0], v[1]});
  }
  for (const ChainValue& e : m.array("edges")) {
    const CanvasJSON::ObjectReader edge(e, "selection edge");
    Edge decoded{edge.string("id"), {}, {}};
    for (const ChainValue& p : edge.array("points")) {
      const auto v = compactNumbers(p, 2, "edge point");
      decoded.points.push_back({v[0], v[1]});
    }
    const auto b = compactNumbers(edge.value("bounds"), 4, "edge bounds");
    decoded.bounds = {b[0], b[1], b[2], b[3]};
    input.edges.push_back(std::move(decoded));
  }
  for (const ChainValue& b : m.array("initialBoxes")) {
    const auto v = compactNumbers(b, 8, "initial box");
    input.initialBoxes.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  }
  for (const ChainValue& r : m.array("records")) {
    const CanvasJSON::ObjectReader record(r, "selection record");
    CompactRecord decoded;
    decoded.id = record.string("id");
    decoded.from = CanvasJSON::point(record.value("from"), "selection record");
    decoded.to = CanvasJSON::point(record.value("to"), "selection record");
    const CanvasJSON::ObjectReader metrics(record.value("metrics"), "label metrics");
    decoded.metrics = {metrics.number("width"), metrics.number("height")};
    decoded.geometry = ChainEdgeGeometry::fromJSON(record.value("geometry"));
    if (const ChainValue* curve = record.optionalValue("curve")) decoded.curve = ChainCubic::fromJSON(*curve);
    if (const ChainValue* path = record.optionalValue("path")) {
      const CanvasJSON::ObjectReader p(*path, "label path");
      Path decodedPath{ChainEdgeGeometry::fromJSON(p.value("geometry")), {}, p.number("length")};
      for (const ChainValue& s : p.array("samples")) {
        const auto v = compactNumbers(s, 4, "path sample");
        decodedPath.samples.push_back({v[0], v[1], v[2], v[3]});
      }
      decoded.path = std::move(decodedPath);
    }
    for (const ChainValue& s : record.array("sections")) {
      if (s.kind() == ChainValue::Kind::null) decoded.sections.emplace_back();
      else if (const ChainValue::Array* pair = s.arrayValue()) decoded.sections.emplace_back(CanvasJSON::numbers(*pair, "section"));
      else record.fail("sections");
    }
    decoded.startT = record.number("startT");
    decoded.endT = record.number("endT");
    decoded.shaftEnd = CanvasJSON::point(record.value("shaftEnd"), "selection record");
    input.records.push_back(std::move(decoded));
  }
  return input;
}

}  // namespace

ChainPoint curvePoint(const Curve& curve, double t) {
  const double u = 1 - t;
  const double b0 = std::pow(u, 3), b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = std::pow(t, 3);
  return {b0 * curve.start.x + b1 * curve.c1.x + b2 * curve.c2.x + b3 * curve.end.x,
          b0 * curve.start.y + b1 * curve.c1.y + b2 * curve.c2.y + b3 * curve.end.y};
}

PathPoint Path::sample(double distance) const { return pointAt(geometry, samples, length, distance); }

PathPoint pointAt(const Geometry& geometry, const std::vector<Sample>& samples, double length, double distance) {
  if (samples.size() < 2) {
    // Nothing to measure along: the geometry's start, without direction.
    return {geometry.start, 0, 0, samples.empty() ? 0 : samples.front().t};
  }
  const double d = std::max(std::min(distance, length), 0.0);
  std::size_t i = samples.size() - 1;
  for (std::size_t k = 1; k < samples.size(); ++k)
    if (samples[k].distance >= d) {
      i = k;
      break;
    }
  const Sample& a = samples[i - 1];
  const Sample& b = samples[i];
  double span = b.distance - a.distance;
  if (span == 0) span = 1;
  const double t = a.t + (b.t - a.t) * (d - a.distance) / span;
  const Geometry& g = geometry;
  if (g.kind == "cubic" && g.c1 && g.c2) {
    const Curve curve{g.start, *g.c1, *g.c2, g.end};
    const auto [tx, ty] = curve.derivative(t);
    return {curvePoint(curve, t), tx, ty, t};
  }
  if (g.kind == "arc" && g.center && g.radius && g.startAngle && g.sweepAngle) {
    const double angle = *g.startAngle + t * *g.sweepAngle;
    return {{g.center->x + *g.radius * std::cos(angle), g.center->y + *g.radius * std::sin(angle)}, b.x - a.x, b.y - a.y, t};
  }
  return {{g.start.x + t * (g.end.x - g.start.x), g.start.y + t * (g.end.y - g.start.y)}, b.x - a.x, b.y - a.y, t};
}

Bounds Box::bounds(double margin) const {
  const double ex = (w + margin) * std::fabs(wx) + (h + margin) * std::fabs(hx);
  const double ey = (w + margin) * std::fabs(wy) + (h + margin) * std::fabs(hy);
  const double pad = 64 * 0x1p-52 * std::max({1.0, std::fabs(x), std::fabs(y), ex, ey});
  return {x - ex - pad, y - ey - pad, x + ex + pad, y + ey + pad};
}

double Box::overlapDepth(const Box& a, const Box& b) {
  const double axes[4][2] = {{a.wx, a.wy}, {a.hx, a.hy}, {b.wx, b.wy}, {b.hx, b.hy}};
  double smallest = std::numeric_limits<double>::infinity();
  for (const auto& n : axes) {
    const auto along = [&](double ux, double uy) { return std::fabs(n[0] * ux + n[1] * uy); };
    const double overlap = a.w * along(a.wx, a.wy) + a.h * along(a.hx, a.hy) + b.w * along(b.wx, b.wy) + b.h * along(b.hx, b.hy) -
                           along(b.x - a.x, b.y - a.y);
    if (overlap <= 0) return 0;
    smallest = std::min(smallest, overlap);
  }
  return smallest;
}

bool Box::intersectsSegment(const Point& p, const Point& q, double margin) const {
  const double pu = (p.x - x) * wx + (p.y - y) * wy, pv = (p.x - x) * hx + (p.y - y) * hy;
  const double qu = (q.x - x) * wx + (q.y - y) * wy, qv = (q.x - x) * hx + (q.y - y) * hy;
  const double eu = w + margin, ev = h + margin;
  if ((std::fabs(pu) <= eu && std::fabs(pv) <= ev) || (std::fabs(qu) <= eu && std::fabs(qv) <= ev)) return true;
  double t0 = 0, t1 = 1;
  if (std::fabs(qu - pu) < 1e-12) {
    if (std::fabs(pu) > eu) return false;
  } else {
    const double a = (-eu - pu) / (qu - pu), b = (eu - pu) / (qu - pu);
    t0 = std::max(0.0, std::min(a, b));
    t1 = std::min(1.0, std::max(a, b));
    if (t0 > t1) return false;
  }
  if (std::fabs(qv - pv) < 1e-12) return std::fabs(pv) <= ev;
  const double a = (-ev - pv) / (qv - pv), b = (ev - pv) / (qv - pv);
  return std::min(t1, std::max(a, b)) >= std::max(t0, std::min(a, b));
}

FiledEdges::FiledEdges(const Input& input, std::size_t threadsFrom) : cells_(std::make_unique<Cells>()) {
  // A directed edge's head is wider than its stroke: about the shaft inset to each side, over the
  // inset twice beyond the target's disc. A label clear of the stroke could sit under it.
  const bool heads = input.directed && input.arrowShaftInset > input.clearance;
  // The cells of each stroke's segments are worked out a batch of edges at a time, on several
  // threads for many edges, and filed in the edges' order.
  struct Batch {
    std::vector<std::uint64_t> keys;
    // For each segment: where its keys end, and whether it is indexed.
    std::vector<std::pair<std::size_t, bool>> segments;
  };
  constexpr std::size_t edgesPerBatch = 64;
  const std::size_t count = input.edges.size();
  std::vector<Batch> batches((count + edgesPerBatch - 1) / edgesPerBatch);
  ChainParallelBatches::run(count, edgesPerBatch, threadsFrom, [&] {
    return [&](std::size_t begin, std::size_t end) {
      Batch& batch = batches[begin / edgesPerBatch];
      for (std::size_t e = begin; e < end; ++e) {
        const auto& points = input.edges[e].points;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          const bool indexed = cells_->strokes.cellKeys(points[i], points[i + 1], batch.keys);
          batch.segments.emplace_back(batch.keys.size(), indexed);
        }
      }
    };
  });
  std::size_t segments = 0;
  std::vector<std::uint64_t> keys;
  for (const Batch& batch : batches) {
    segments += batch.segments.size();
    keys.insert(keys.end(), batch.keys.begin(), batch.keys.end());
  }
  cells_->strokes.reserve(segments, keys);
  std::size_t segmentAt = 0;
  for (std::size_t e = 0; e < count; ++e) {
    const auto& points = input.edges[e].points;
    cells_->edgeBounds.push_back(input.edges[e].bounds);
    const Batch& batch = batches[e / edgesPerBatch];
    if (e % edgesPerBatch == 0) segmentAt = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i, ++segmentAt) {
      const std::size_t from = segmentAt == 0 ? 0 : batch.segments[segmentAt - 1].first;
      const auto [to, indexed] = batch.segments[segmentAt];
      cells_->strokes.file(points[i], points[i + 1], static_cast<std::uint32_t>(e),
                           std::span<const std::uint64_t>(batch.keys.data() + from, to - from), indexed);
    }
    if (heads && points.size() >= 2) {
      const Segment head = arrowHeadStretch(e, points, input.nodeRadius + 2 * input.arrowShaftInset);
      cells_->heads.insert(head.start, head.end, static_cast<std::uint32_t>(e));
    }
  }
}

FiledEdges::~FiledEdges() = default;
FiledEdges::FiledEdges(FiledEdges&&) noexcept = default;
FiledEdges& FiledEdges::operator=(FiledEdges&&) noexcept = default;

std::vector<std::int64_t> select(const Input& input, std::size_t scoresAheadFrom) { return select(input, FiledEdges(input), scoresAheadFrom); }

std::vector<std::int64_t> select(const Input& input, const FiledEdges& edges, std::size_t scoresAheadFrom) {
  Selector selector(input, edges.cells());
  std::vector<std::int64_t> chosen;
  const std::size_t records = input.records.size();
  chosen.reserve(records);
  if (records < scoresAheadFrom) {
    for (std::size_t i = 0; i < records; ++i) chosen.push_back(selector.place(i, nullptr));
    return chosen;
  }
  // The fixed parts of the scores are worked out on other threads, record after record, while this
  // one places the labels whose parts are ready.
  std::vector<FixedScores> fixed(records);
  ChainParallelBatches::runAhead(
      records, 16,
      [&] {
        return [&, scratch = selector.scratch()](std::size_t begin, std::size_t end) mutable {
          for (std::size_t i = begin; i < end; ++i) fixed[i] = selector.fixedScores(i, scratch);
        };
      },
      [&](std::size_t i) {
        chosen.push_back(selector.place(i, &fixed[i]));
        fixed[i] = {};
      });
  return chosen;
}

void validate(const Input& input) {
  const bool valid =
      finiteNonNegative(input.nodeRadius) && finiteNonNegative(input.clearance) && finite(input.arrowShaftInset) &&
      !input.ratios.empty() && std::all_of(input.ratios.begin(), input.ratios.end(), [](double r) { return finite(r) && r >= 0 && r <= 1; }) &&
      std::all_of(input.nodes.begin(), input.nodes.end(), [](const Point& p) { return finite(p); }) &&
      std::all_of(input.initialBoxes.begin(), input.initialBoxes.end(),
                  [](const Box& b) {
                    return finite(b.x) && finite(b.y) && finite(b.wx) && finite(b.wy) && finite(b.hx) && finite(b.hy) &&
                           finiteNonNegative(b.w) && finiteNonNegative(b.h);
                  }) &&
      std::all_of(input.edges.begin(), input.edges.end(),
                  [](const Edge& e) {
                    return std::all_of(e.points.begin(), e.points.end(), [](const Point& p) { return finite(p); }) &&
                           finite(e.bounds.minX) && finite(e.bounds.minY) && finite(e.bounds.maxX) && finite(e.bounds.maxY);
                  }) &&
      std::all_of(input.records.begin(), input.records.end(), recordIsValid);
  if (!valid) throw InvalidInput();
}

std::string selectJSON(std::string_view text) {
  const Input input = decodeInput(ChainValue::parse(text));
  validate(input);
  std::string out = "{\"candidateIndices\":[";
  const std::vector<std::int64_t> chosen = select(input);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(chosen[i]);
  }
  return out + "]}";
}

}  // namespace ChainLabelSelection
