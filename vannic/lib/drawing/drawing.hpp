#pragma once
// The drawing of a graph: a position for every vertex and a geometry for every edge (a line, a
// cubic Bézier curve, a circular arc, or a path of those), with its validation rules and its
// JSON form {"positions", "edges"}.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "json.hpp"

namespace Vannic::Drawing {

struct point {
  double x = 0;
  double y = 0;
  bool operator==(const point&) const = default;
};

struct Line {
  point start, end;
  bool operator==(const Line&) const = default;
};

struct Cubic {
  point start, c1, c2, end;
  bool operator==(const Cubic&) const = default;
};

// The arc of the circle (center, radius) from startAngle to startAngle + sweepAngle (radians;
// a positive sweep runs toward increasing angles).
struct Arc {
  point center;
  double radius = 0;
  double startAngle = 0;
  double sweepAngle = 0;
  bool operator==(const Arc&) const = default;
};

struct geometry;

struct Path {
  std::vector<geometry> segments;
  bool operator==(const Path&) const;
};

struct geometry {
  std::variant<Line, Cubic, Arc, Path> shape;
  bool operator==(const geometry&) const = default;
};

inline bool Path::operator==(const Path& other) const { return segments == other.segments; }

struct t {
  std::vector<std::pair<std::string, point>> positions;  // vertex ID, position; input order
  std::vector<std::pair<std::string, geometry>> edges;   // edge ID, geometry; input order
  bool operator==(const t&) const = default;
};

// 2π, computed once as 8·atan(1).
extern const double tau;

// Reads a drawing; every malformed part is refused with an Invalid_argument whose message
// names the defect ("Drawing is missing positions", "Invalid drawing arc", ...).
t of_json(const Json::Value& value);
// Validates, then writes {"positions": [{"vertexId", "x", "y"}], "edges": [{"edgeId", "geometry"}]}.
Json::Value to_json(const t& drawing, Json::Allocator& allocator);
// Every coordinate finite, then every geometry valid (`validate_curve`).
void validate(const t& drawing);
void validate_curve(const geometry& g);

}  // namespace Vannic::Drawing
