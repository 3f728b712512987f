#pragma once
// Chooses where each edge label goes. Every label offers a grid of candidates (its sections along
// the edge times a list of ratios); each candidate is a box of the label's size turned to the
// edge, scored by its overlap with labels already placed, its intrusion into node discs and the
// other edges it crosses. The cheapest candidate wins and is placed, so later labels avoid it.

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas/ChainCubic.hpp"
#include "Canvas/ChainEdgeGeometry.hpp"
#include "Chain/ChainPoint.hpp"

namespace ChainLabelSelection {

using Vector = ChainPoint;
using Point = ChainPoint;
using Bounds = ChainBounds;
using Geometry = ChainEdgeGeometry;
using Curve = ChainCubic;
// A point of a label's curve in Bernstein form, its cubes taken with std::pow: label placement
// measures curves this way, so positions and their scores are reproducible to the last bit.
ChainPoint curvePoint(const Curve& curve, double t);

struct Metrics {
  double width = 0;
  double height = 0;
  friend bool operator==(const Metrics&, const Metrics&) = default;
};

// A point of a sampled path: `t` is the geometry's own parameter there, `distance` the arc
// length from the path's start.
struct Sample {
  double x = 0;
  double y = 0;
  double t = 0;
  double distance = 0;
  friend bool operator==(const Sample&, const Sample&) = default;
};

// The point, tangent and parameter at a distance along a sampled path.
struct PathPoint {
  ChainPoint point;
  double tangentX = 0;
  double tangentY = 0;
  double t = 0;
};

// The point at a distance along sampled geometry (clamped to [0, length]): interpolated in the
// geometry's own parameter between the two samples around it. Needs at least two samples.
PathPoint pointAt(const Geometry& geometry, const std::vector<Sample>& samples, double length, double distance);

// Samples ascend in distance; at least two are needed to measure along the path.
struct Path {
  Geometry geometry;
  std::vector<Sample> samples;
  double length = 0;

  PathPoint sample(double distance) const;
  friend bool operator==(const Path&, const Path&) = default;
};

// An edge's drawn polyline.
struct Edge {
  std::string id;
  std::vector<Point> points;
  Bounds bounds;
};

// An oriented rectangle: centre, unit width axis, unit height axis (the width axis turned by +90
// degrees), half width and half height.
struct Box {
  double x = 0, y = 0, wx = 1, wy = 0, hx = 0, hy = 1, w = 0, h = 0;

  Bounds bounds(double margin) const;
  // The smallest overlap along the four axes; 0 when separated or touching.
  static double overlapDepth(const Box& a, const Box& b);
  bool intersectsSegment(const Point& p, const Point& q, double margin) const;
  friend bool operator==(const Box&, const Box&) = default;
};

// One label to place. A section is empty (no range: candidates along the straight shaft or the
// curve) or [first distance, last distance] along `path`.
struct CompactRecord {
  std::string id;
  Vector from;
  Vector to;
  Metrics metrics;
  Geometry geometry;
  std::optional<Curve> curve;
  std::optional<Path> path;
  std::vector<std::optional<std::vector<double>>> sections;
  double startT = 0;
  double endT = 1;
  Vector shaftEnd;
};

struct Input {
  double nodeRadius = 0;
  double clearance = 0;
  double arrowShaftInset = 0;
  bool directed = true;
  std::vector<double> ratios;
  std::vector<Point> nodes;
  std::vector<Edge> edges;
  std::vector<Box> initialBoxes;
  std::vector<CompactRecord> records;
};

// The one failure of validation.
struct InvalidInput : std::exception {
  const char* what() const noexcept override { return "geometry"; }
};

// One candidate index per record (section index × ratio count + ratio index), or -1. The input
// is trusted to pass `validate`. From `scoresAheadFrom` records on, the parts of the scores that
// placed labels do not change are worked out first on several threads, which are done when it
// returns; the choices are those of scoring one candidate after the other. Below a couple of
// thousand records, scoring one after the other is quick enough.
std::vector<std::int64_t> select(const Input& input, std::size_t scoresAheadFrom = 2048);

// The edges' strokes and arrowheads filed in cells, as scoring looks them up. They are filed from
// the input's edges and settings alone, none of its records or boxes, so they may be filed on
// another thread while those are made. From `threadsFrom` edges on, the cells of their segments
// are worked out on several threads; they are filed in the edges' order all the same.
class FiledEdges {
 public:
  explicit FiledEdges(const Input& input, std::size_t threadsFrom = 2048);
  ~FiledEdges();
  FiledEdges(FiledEdges&&) noexcept;
  FiledEdges& operator=(FiledEdges&&) noexcept;

  // What is filed, as the selection reads it.
  struct Cells;
  const Cells& cells() const { return *cells_; }

 private:
  std::unique_ptr<Cells> cells_;
};

// The selection with the input's edges filed already.
std::vector<std::int64_t> select(const Input& input, const FiledEdges& edges, std::size_t scoresAheadFrom = 2048);

// Throws InvalidInput unless every number is usable (finite, sizes and radii not negative, ratios
// in [0, 1], sections of two numbers along a path of at least two samples).
void validate(const Input& input);

// The selection as text: {"nodeRadius", …, "records"} in, {"candidateIndices":[…]} out. Throws
// ChainGraphError for text that is not JSON, ChainJSONDecodingError for a missing or mistyped
// member, InvalidInput for input that fails validation.
std::string selectJSON(std::string_view text);

}  // namespace ChainLabelSelection
