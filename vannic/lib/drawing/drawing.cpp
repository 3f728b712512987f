/*
 * Reads drawings from JSON, checks them and writes them back. A drawing is a list of vertex
 * positions and a list of edge curves, each a line, cubic, arc or path of these. Reading checks
 * numbers as they are taken and each curve once it is built; writing checks the whole drawing
 * again, since it may have been built in code. A broken rule ends in an Invalid_argument thrown by
 * one shared helper.
 */
#include "drawing/drawing.hpp"

#include <cmath>
#include <cstdint>

#include "errors.hpp"

namespace Vannic::Drawing {

// A full turn in radians: atan(1) is an eighth of it.
const double tau = 8.0 * std::atan(1.0);

namespace {

// Being noreturn lets number end on this call without a return value.
[[noreturn]] void refuse(const std::string& message) { throw Invalid_argument(message); }

// Infinity minus itself and NaN minus itself are both NaN, which never equals 0.
bool finite(double v) { return v - v == 0; }

const Json::Value& required(const char* key, const Json::Value& holder) {
  const Json::Value* value = Json::member(holder, key);
  if (value == nullptr) refuse(std::string("Drawing is missing ") + key);
  return *value;
}

// Integers are taken too and widened to double; beyond 2^53 in size they may be rounded.
double number(const Json::Value& value) {
  if (value.IsInt64()) return static_cast<double>(value.GetInt64());
  if (value.IsDouble() && finite(value.GetDouble())) return value.GetDouble();
  refuse("Drawing coordinates must be finite numbers");
}

std::string id(const Json::Value& value) {
  if (!value.IsString()) refuse("Drawing IDs must be strings");
  // The length is passed so that an ID with a zero character inside is not cut short.
  return std::string(value.GetString(), value.GetStringLength());
}

const Json::Value& entries(const Json::Value& value) {
  if (!value.IsArray()) refuse("Drawing entries must be arrays");
  return value;
}

point read_point(const Json::Value& holder) {
  const double y = number(required("y", holder));
  const double x = number(required("x", holder));
  return {x, y};
}

geometry read_geometry(const Json::Value& holder) {
  const Json::Value& kind = required("kind", holder);
  const auto name = Json::as_string(&kind);
  geometry g;
  if (name == "line") {
    // Reading one field per statement fixes which error is reported when several are bad: here end
    // comes before start.
    const point end = read_point(required("end", holder));
    const point start = read_point(required("start", holder));
    g.shape = Line{start, end};
  } else if (name == "cubic") {
    const point end = read_point(required("end", holder));
    const point c2 = read_point(required("c2", holder));
    const point c1 = read_point(required("c1", holder));
    const point start = read_point(required("start", holder));
    g.shape = Cubic{start, c1, c2, end};
  } else if (name == "arc") {
    const double radius = number(required("radius", holder));
    const double start_angle = number(required("startAngle", holder));
    const double sweep_angle = number(required("sweepAngle", holder));
    const point center = read_point(required("center", holder));
    g.shape = Arc{center, radius, start_angle, sweep_angle};
  } else if (name == "path") {
    Path path;
    // Each segment goes through this function and is checked by itself; the check of the whole
    // path below then refuses a segment that is itself a path.
    for (const auto& segment : entries(required("segments", holder)).GetArray()) path.segments.push_back(read_geometry(segment));
    g.shape = std::move(path);
  } else {
    refuse("Unsupported drawing geometry");
  }
  validate_curve(g);
  return g;
}

void validate_point(const point& p) {
  if (!finite(p.x) || !finite(p.y)) refuse("Drawing coordinates must be finite numbers");
}

double dot(const point& u, const point& v) { return u.x * v.x + u.y * v.y; }
point minus(const point& a, const point& b) { return {a.x - b.x, a.y - b.y}; }

Json::Value point_json(const point& p, Json::Allocator& allocator) {
  return Json::Object(allocator).add("x", Json::Value(p.x)).add("y", Json::Value(p.y)).take();
}

Json::Value geometry_json(const geometry& g, Json::Allocator& allocator) {
  Json::Object out(allocator);
  if (const auto* line = std::get_if<Line>(&g.shape)) {
    out.add("kind", "line").add("start", point_json(line->start, allocator)).add("end", point_json(line->end, allocator));
  } else if (const auto* cubic = std::get_if<Cubic>(&g.shape)) {
    out.add("kind", "cubic")
        .add("start", point_json(cubic->start, allocator))
        .add("c1", point_json(cubic->c1, allocator))
        .add("c2", point_json(cubic->c2, allocator))
        .add("end", point_json(cubic->end, allocator));
  } else if (const auto* arc = std::get_if<Arc>(&g.shape)) {
    out.add("kind", "arc")
        .add("center", point_json(arc->center, allocator))
        .add("radius", Json::Value(arc->radius))
        .add("startAngle", Json::Value(arc->startAngle))
        .add("sweepAngle", Json::Value(arc->sweepAngle));
  } else {
    const auto& path = std::get<Path>(g.shape);
    // Goes one level deep at most, as to_json has already refused nested paths.
    out.add("kind", "path").add("segments", Json::array_of(path.segments, allocator, [&](const geometry& segment) {
      return geometry_json(segment, allocator);
    }));
  }
  return out.take();
}

}  // namespace

void validate_curve(const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) {
    validate_point(line->start);
    validate_point(line->end);
  } else if (const auto* cubic = std::get_if<Cubic>(&g.shape)) {
    for (const point& p : {cubic->start, cubic->c1, cubic->c2, cubic->end}) validate_point(p);
    const point chord = minus(cubic->end, cubic->start);
    // A cubic's direction at any point is a mix of its three legs with no negative weights, so if
    // no leg runs against the chord, the curve never turns back along it. From (0,0) to (3,0), c1
    // (1,2) and c2 (2,2) give 3, 3, 3 and pass; c1 (-1,0) gives -3 and is refused.
    for (const point& leg : {minus(cubic->c1, cubic->start), minus(cubic->c2, cubic->c1), minus(cubic->end, cubic->c2)})
      if (dot(leg, chord) < 0) refuse("Unsupported non-monotone drawing curve");
  } else if (const auto* arc = std::get_if<Arc>(&g.shape)) {
    validate_point(arc->center);
    for (double v : {arc->radius, arc->startAngle, arc->sweepAngle})
      if (!finite(v)) refuse("Drawing coordinates must be finite numbers");
    // The sweep is signed and may be a full turn either way; 7 is refused because it exceeds about
    // 6.28. A zero sweep passes, a zero radius does not.
    if (arc->radius <= 0 || std::fabs(arc->sweepAngle) > tau) refuse("Invalid drawing arc");
  } else {
    const auto& path = std::get<Path>(g.shape);
    if (path.segments.empty()) refuse("Drawing paths must contain at least one segment");
    for (const auto& segment : path.segments) {
      // Tested before the recursive call, which therefore goes one level deep at most.
      if (std::holds_alternative<Path>(segment.shape)) refuse("Nested drawing paths are unsupported");
      validate_curve(segment);
    }
  }
}

void validate(const t& drawing) {
  for (const auto& [vertex, p] : drawing.positions) validate_point(p);
  for (const auto& [edge, g] : drawing.edges) validate_curve(g);
}

t of_json(const Json::Value& value) {
  t drawing;
  for (const auto& entry : entries(required("positions", value)).GetArray()) {
    const point p = read_point(entry);
    // IDs are not compared, so a repeated one gives two entries, in input order.
    drawing.positions.emplace_back(id(required("vertexId", entry)), p);
  }
  for (const auto& entry : entries(required("edges", value)).GetArray()) {
    geometry g = read_geometry(required("geometry", entry));
    drawing.edges.emplace_back(id(required("edgeId", entry)), std::move(g));
  }
  // Needs no call to validate: number has refused non-finite values and read_geometry has checked
  // each curve.
  return drawing;
}

Json::Value to_json(const t& drawing, Json::Allocator& allocator) {
  // Comes before any output is built; JSON has no form for NaN or infinity.
  validate(drawing);
  Json::Value positions = Json::array_of(drawing.positions, allocator, [&](const auto& entry) {
    return Json::Object(allocator)
        .add("vertexId", entry.first)
        .add("x", Json::Value(entry.second.x))
        .add("y", Json::Value(entry.second.y))
        .take();
  });
  Json::Value edges = Json::array_of(drawing.edges, allocator, [&](const auto& entry) {
    return Json::Object(allocator).add("edgeId", entry.first).add("geometry", geometry_json(entry.second, allocator)).take();
  });
  return Json::Object(allocator).add("positions", std::move(positions)).add("edges", std::move(edges)).take();
}

}  // namespace Vannic::Drawing
