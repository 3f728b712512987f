/*
 * Bounds, halves and measures drawing shapes, and decides whether two of them meet somewhere they
 * are not allowed to. `contact` flattens both shapes into primitive `pieces` with boxes, then
 * `decide` goes through the pairs whose boxes come close. A pair of arcs is first offered to
 * `shared_arc_contact`; if that gives no answer, `subdivide` halves the larger shape until the
 * boxes separate, two lines remain or both boxes are tiny. The recursion works on `flat` records,
 * while `split` and `bounds` wrap the same helpers for callers holding a `geometry`. Answers are
 * remembered in a per-thread memo keyed by the complete question.
 */
#include "drawing/drawing_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "errors.hpp"

namespace Vannic::Drawing_geometry {

using Drawing::Arc;
using Drawing::Cubic;
using Drawing::Line;
using Drawing::Path;
using Drawing::tau;

namespace {

// Radians added to the sweep in `on_arc`, so that an angle computed for the far end of an arc
// still counts as on it after rounding.
constexpr double angular_slack = 1e-12;
// Counts the halvings of both shapes together along one branch. It ends the recursion in
// `subdivide` when the extents cannot get down to the tolerance, for instance because the
// tolerance is finer than the spacing of doubles at those coordinates.
constexpr int depth_limit = 60;
// The gap between 1 and the next double; `shared_arc_contact` scales it into an estimate of its
// own rounding error.
constexpr double epsilon = 2.220446049250313e-16;

const Path& non_empty(const Path& path) {
  if (path.segments.empty()) throw Invalid_argument("Empty drawing path");
  return path;
}

box unite(const box& a, const box& b) {
  return {std::min(a.min_x, b.min_x), std::max(a.max_x, b.max_x), std::min(a.min_y, b.min_y), std::max(a.max_y, b.max_y)};
}

point offset(const point& c, double s, const point& u) { return {c.x + s * u.x, c.y + s * u.y}; }

// The length of a cubic on plain values: no shape is built while the halves are measured.
double measure_cubic(double tolerance, const Cubic& c) {
  // A cubic is at least as long as its chord and at most as long as its control polygon, so these
  // two lengths bracket the answer.
  const double chord = distance(c.start, c.end);
  double polygon = distance(c.start, c.c1);
  polygon += distance(c.c1, c.c2);
  polygon += distance(c.c2, c.end);
  // The mean of the two bounds is wrong by at most half their gap. With chord 10, polygon 10.01
  // and tolerance 0.005, the gap just fits and the result is 10.005.
  if (polygon - chord <= 2 * tolerance) return (polygon + chord) / 2;
  const point ab = mid(c.start, c.c1), bc = mid(c.c1, c.c2), cd = mid(c.c2, c.end);
  const point abc = mid(ab, bc), bcd = mid(bc, cd);
  const point m = mid(abc, bcd);
  // Each half gets half the tolerance, so the errors of the two halves still add up to no more
  // than the caller's tolerance.
  return measure_cubic(tolerance / 2, Cubic{c.start, ab, abc, m}) + measure_cubic(tolerance / 2, Cubic{m, bcd, cd, c.end});
}

double measure(double tolerance, const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) return distance(line->start, line->end);
  if (const auto* cubic = std::get_if<Cubic>(&g.shape)) return measure_cubic(tolerance, *cubic);
  if (const auto* arc = std::get_if<Arc>(&g.shape)) return arc->radius * std::fabs(arc->sweepAngle);
  const auto& path = std::get<Path>(g.shape);
  // The tolerance is shared equally among the segments so that the total keeps to it. The floor of
  // 1 avoids dividing by zero for an empty path, whose length comes out as 0.
  const double each = tolerance / std::max<double>(1, static_cast<double>(path.segments.size()));
  double total = 0;
  for (const auto& segment : path.segments) total += measure(each, segment);
  return total;
}

// The box of a few points, widened in the order given (as points_box does) without a list.
struct box_builder {
  box b;
  explicit box_builder(const point& p) : b{p.x, p.x, p.y, p.y} {}
  box_builder& operator<<(const point& p) {
    b.min_x = std::min(b.min_x, p.x);
    b.max_x = std::max(b.max_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_y = std::max(b.max_y, p.y);
    return *this;
  }
};

// A primitive segment as a plain record, so that the subdivision splits and boxes values without
// building shapes. Lines use p0 and p1, cubics p0 to p3, arcs p0 as the centre.
struct flat {
  enum class kind : unsigned char { line, cubic, arc } type;
  point p0{}, p1{}, p2{}, p3{};
  double radius = 0, start = 0, sweep = 0;
};

// Takes primitives only: for a Path the final std::get throws std::bad_variant_access, so callers
// flatten or branch on paths first.
flat flat_of(const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) return {flat::kind::line, line->start, line->end, {}, {}};
  if (const auto* c = std::get_if<Cubic>(&g.shape)) return {flat::kind::cubic, c->start, c->c1, c->c2, c->end};
  const auto& arc = std::get<Arc>(g.shape);
  return {flat::kind::arc, arc.center, {}, {}, {}, arc.radius, arc.startAngle, arc.sweepAngle};
}

// A cubic stays inside the hull of its control points, so their box holds it, though not always
// tightly. An arc can reach an extreme only at its ends or where it crosses an axis direction from
// the centre. For centre (0, 0), radius 1, start tau/8 and sweep tau/4, both ends have y near
// 0.707, and the axis point at tau/4 raises max_y to 1.
box flat_bounds(const flat& f) {
  switch (f.type) {
    case flat::kind::line:
      return (box_builder(f.p0) << f.p0 << f.p1).b;
    case flat::kind::cubic:
      return (box_builder(f.p0) << f.p0 << f.p1 << f.p2 << f.p3).b;
    case flat::kind::arc:
      break;
  }
  const point first = arc_point(f.p0, f.radius, f.start);
  box_builder out(first);
  out << first << arc_point(f.p0, f.radius, f.start + f.sweep);
  // The four axis points, their cosines and sines computed once.
  static const std::array<std::array<double, 3>, 4> axis = [] {
    // Filled on the first arc rather than at program start, because `tau` is defined in another
    // source file and might not be set yet during static initialisation.
    std::array<std::array<double, 3>, 4> values{};
    const double angles[] = {0.0, tau / 4, tau / 2, (3 * tau) / 4};
    for (std::size_t k = 0; k < 4; ++k) values[k] = {angles[k], std::cos(angles[k]), std::sin(angles[k])};
    return values;
  }();
  for (const auto& [theta, c, s] : axis)
    if (on_arc(f.start, f.sweep, theta)) out << point{f.p0.x + f.radius * c, f.p0.y + f.radius * s};
  return out.b;
}

std::pair<flat, flat> flat_split(const flat& f) {
  switch (f.type) {
    case flat::kind::line: {
      const point m = mid(f.p0, f.p1);
      return {{flat::kind::line, f.p0, m, {}, {}}, {flat::kind::line, m, f.p1, {}, {}}};
    }
    case flat::kind::cubic: {
      // Repeated midpoints split the cubic at parameter 1/2. Both halves use the same `m`, so no
      // gap opens between them.
      const point ab = mid(f.p0, f.p1), bc = mid(f.p1, f.p2), cd = mid(f.p2, f.p3);
      const point abc = mid(ab, bc), bcd = mid(bc, cd);
      const point m = mid(abc, bcd);
      return {{flat::kind::cubic, f.p0, ab, abc, m}, {flat::kind::cubic, m, bcd, cd, f.p3}};
    }
    case flat::kind::arc:
      break;
  }
  // Halving the signed sweep keeps the direction of travel, and the second half starts where the
  // first one stops.
  const double h = f.sweep / 2;
  return {{flat::kind::arc, f.p0, {}, {}, {}, f.radius, f.start, h}, {flat::kind::arc, f.p0, {}, {}, {}, f.radius, f.start + h, h}};
}

geometry shape_of(const flat& f) {
  switch (f.type) {
    case flat::kind::line:
      return {Line{f.p0, f.p1}};
    case flat::kind::cubic:
      return {Cubic{f.p0, f.p1, f.p2, f.p3}};
    case flat::kind::arc:
      break;
  }
  return {Arc{f.p0, f.radius, f.start, f.sweep}};
}

// The boxes travel with the shapes: a split computes only the boxes of the halves.
bool subdivide(double tol, int depth, const std::vector<point>& allowed_points, const flat& a, const box& A, const flat& b,
               const box& B) {
  // Boxes further apart than the tolerance rule out contact for everything inside them; this is
  // what prunes most of the recursion.
  if (separated(tol, A, B)) return false;
  if (a.type == flat::kind::line && b.type == flat::kind::line) return line_contact(tol, a.p0, a.p1, b.p0, b.p1, allowed_points);
  const double ea = extent(A);
  const double eb = extent(B);
  // Only the shape with the larger box is halved, and the other keeps its box. This brings the two
  // to similar sizes before both shrink to the tolerance.
  if (std::max(ea, eb) > tol && depth < depth_limit) {
    if (ea >= eb) {
      const auto [first, second] = flat_split(a);
      return subdivide(tol, depth + 1, allowed_points, first, flat_bounds(first), b, B) ||
             subdivide(tol, depth + 1, allowed_points, second, flat_bounds(second), b, B);
    }
    const auto [first, second] = flat_split(b);
    return subdivide(tol, depth + 1, allowed_points, a, A, first, flat_bounds(first)) ||
           subdivide(tol, depth + 1, allowed_points, a, A, second, flat_bounds(second));
  }
  // Here the boxes are within the tolerance of each other and, unless the depth ran out, no larger
  // than it. The point is the middle of their overlap, or of the gap between them: x ranges [0, 1]
  // and [1.5, 2] give 1.25. It stands in for the contact, so the allowed points are matched with a
  // wider radius of four tolerances.
  const point p{(std::max(A.min_x, B.min_x) + std::min(A.max_x, B.max_x)) / 2,
                (std::max(A.min_y, B.min_y) + std::min(A.max_y, B.max_y)) / 2};
  return !allowed(4 * tol, p, allowed_points);
}

// Collects pointers into `g`, which must outlive them. Nested paths are flattened in order, and an
// empty path adds nothing.
void primitives(const geometry& g, std::vector<const geometry*>& out) {
  if (const auto* path = std::get_if<Path>(&g.shape)) {
    for (const auto& segment : path->segments) primitives(segment, out);
    return;
  }
  out.push_back(&g);
}

// Shapes whose boxes lie more than this apart cannot touch: two arcs decided at a shared point
// have ends within two tolerances of each other, and the subdivision stops at one tolerance.
double far_apart(double tol) { return 4 * tol; }

// The primitive segments of a shape with their boxes.
struct pieces {
  std::vector<const geometry*> shapes;
  std::vector<box> boxes;
  box all{};

  explicit pieces(const geometry& g) {
    primitives(g, shapes);
    boxes.reserve(shapes.size());
    for (const geometry* x : shapes) boxes.push_back(bounds(*x));
    // The union starts from the first box, since starting from the zero box would pull the origin
    // into it. With no shapes `all` stays zero, and `contact` returns before reading it.
    if (!boxes.empty()) all = boxes[0];
    for (const box& b : boxes) all = unite(all, b);
  }
};

bool decide(double tolerance, const std::vector<point>& allowed_points, const pieces& a, const pieces& b) {
  for (std::size_t i = 0; i < a.shapes.size(); ++i)
    for (std::size_t j = 0; j < b.shapes.size(); ++j) {
      if (separated(far_apart(tolerance), a.boxes[i], b.boxes[j])) continue;
      // An empty optional means undecided, not "no contact"; only then is the pair subdivided. The
      // first contact found ends the whole search.
      auto decided = shared_arc_contact(tolerance, allowed_points, *a.shapes[i], *b.shapes[j]);
      if (decided ? *decided
                  : subdivide(tolerance, 0, allowed_points, flat_of(*a.shapes[i]), a.boxes[i], flat_of(*b.shapes[j]), b.boxes[j]))
        return true;
    }
  return false;
}

// The exact bits of a contact question, the key of the remembered answers.
void append(std::string& key, double v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); }
void append(std::string& key, const point& p) {
  append(key, p.x);
  append(key, p.y);
}
void append(std::string& key, const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) {
    key.push_back('l');
    append(key, line->start);
    append(key, line->end);
  } else if (const auto* c = std::get_if<Cubic>(&g.shape)) {
    key.push_back('c');
    for (const point& p : {c->start, c->c1, c->c2, c->end}) append(key, p);
  } else if (const auto* arc = std::get_if<Arc>(&g.shape)) {
    key.push_back('a');
    append(key, arc->center);
    append(key, arc->radius);
    append(key, arc->startAngle);
    append(key, arc->sweepAngle);
  } else {
    const auto& path = std::get<Path>(g.shape);
    key.push_back('p');
    // The count marks where a path ends. Without it, the path [l1, [l2]] followed by l3 would give
    // the same bytes as the path [l1] followed by the path [l2, l3].
    append(key, static_cast<double>(path.segments.size()));
    for (const auto& segment : path.segments) append(key, segment);
  }
}

// Answers of the contact test, remembered per thread: routers ask about the same pairs of
// shapes again and again while they try one edge at a time. Emptied when it grows large.
struct contact_memo {
  // `bytes` is a running estimate of the size of `answers` and must be reset with it. `key` is a
  // scratch buffer that is kept so its capacity can be reused between calls.
  std::unordered_map<std::string, bool> answers;
  std::size_t bytes = 0;
  std::string key;
};

// 32 MiB, compared before an insertion, so the estimate can pass it by one entry before the memo
// is emptied.
constexpr std::size_t memo_limit = std::size_t{32} << 20;

}  // namespace

point mid(const point& a, const point& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

double distance(const point& a, const point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

box points_box(const std::vector<point>& points) {
  if (points.empty()) throw Invalid_argument("Empty geometry");
  box b{points[0].x, points[0].x, points[0].y, points[0].y};
  for (const point& p : points) {
    b.min_x = std::min(b.min_x, p.x);
    b.max_x = std::max(b.max_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_y = std::max(b.max_y, p.y);
  }
  return b;
}

// Recurses through nested paths and throws if any of them is empty, since an empty path has no
// box.
box bounds(const geometry& g) {
  if (const auto* path = std::get_if<Path>(&g.shape)) {
    non_empty(*path);
    box b = bounds(path->segments[0]);
    for (std::size_t i = 1; i < path->segments.size(); ++i) b = unite(b, bounds(path->segments[i]));
    return b;
  }
  return flat_bounds(flat_of(g));
}

double extent(const box& b) { return std::max(b.max_x - b.min_x, b.max_y - b.min_y); }

// A path is divided by segment count, not by length: five segments become two and three. A path of
// one segment has that segment halved instead, with each half wrapped in its own path so that
// neither is empty.
std::pair<geometry, geometry> split(const geometry& g) {
  if (const auto* path = std::get_if<Path>(&g.shape)) {
    const auto n = non_empty(*path).segments.size();
    if (n == 1) {
      auto [first, second] = split(path->segments[0]);
      return {{Path{{first}}}, {Path{{second}}}};
    }
    const auto half = static_cast<std::ptrdiff_t>(n / 2);
    return {{Path{{path->segments.begin(), path->segments.begin() + half}}},
            {Path{{path->segments.begin() + half, path->segments.end()}}}};
  }
  const auto [first, second] = flat_split(flat_of(g));
  return {shape_of(first), shape_of(second)};
}

std::vector<geometry> segments(const geometry& g) {
  const auto* path = std::get_if<Path>(&g.shape);
  if (!path) return {g};
  std::vector<geometry> out;
  for (const auto& segment : path->segments) {
    auto inner = segments(segment);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

point start_point(const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) return line->start;
  if (const auto* cubic = std::get_if<Cubic>(&g.shape)) return cubic->start;
  if (const auto* arc = std::get_if<Arc>(&g.shape)) return arc_point(arc->center, arc->radius, arc->startAngle);
  return start_point(non_empty(std::get<Path>(g.shape)).segments.front());
}

point end_point(const geometry& g) {
  if (const auto* line = std::get_if<Line>(&g.shape)) return line->end;
  if (const auto* cubic = std::get_if<Cubic>(&g.shape)) return cubic->end;
  if (const auto* arc = std::get_if<Arc>(&g.shape))
    return arc_point(arc->center, arc->radius, arc->startAngle + arc->sweepAngle);
  return end_point(non_empty(std::get<Path>(g.shape)).segments.back());
}

double point_line_distance(const point& p, const point& a, const point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  // A segment of zero length has no direction to project on, and the division below would fail.
  if (l2 == 0) return distance(p, a);
  // `t` is the projection of p along a–b, clamped to the segment. For p (5, 4), a (0, 0) and b (2,
  // 0) it is 10/4 = 2.5, clamped to 1, so the distance is taken to b and is 5.
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  t = std::min(t, 1.0);
  t = std::max(t, 0.0);
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

double length(double tolerance, const geometry& g) {
  // Phrased as a negated condition so that NaN is refused too. At zero, a curved cubic would have
  // to be halved until its polygon and chord were equal to the last bit.
  if (!(std::isfinite(tolerance) && tolerance > 0)) throw Invalid_argument("Length tolerance must be positive");
  return measure(tolerance, g);
}

bool contact(double tolerance, const std::vector<point>& allowed_points, const geometry& a, const geometry& b) {
  // These hold pointers into a and b, which is enough because they do not outlive the call.
  const pieces pa(a), pb(b);
  if (pa.shapes.empty() || pb.shapes.empty() || separated(far_apart(tolerance), pa.all, pb.all)) return false;
  // A segment against segments is decided faster than it is looked up.
  const auto straight = [](const pieces& p) {
    return std::all_of(p.shapes.begin(), p.shapes.end(), [](const geometry* x) { return std::holds_alternative<Line>(x->shape); });
  };
  if ((pa.shapes.size() == 1 || pb.shapes.size() == 1) && straight(pa) && straight(pb))
    return decide(tolerance, allowed_points, pa, pb);
  thread_local contact_memo memo;
  std::string& key = memo.key;
  key.clear();
  // The key must cover everything that can change the answer: the tolerance, the allowed points in
  // order and both shapes. Any new input to `decide` has to be appended here, or stale answers
  // would be returned.
  append(key, tolerance);
  append(key, static_cast<double>(allowed_points.size()));
  for (const point& p : allowed_points) append(key, p);
  append(key, a);
  append(key, b);
  if (auto found = memo.answers.find(key); found != memo.answers.end()) return found->second;
  const bool answer = decide(tolerance, allowed_points, pa, pb);
  if (memo.bytes > memo_limit) {
    memo.answers.clear();
    memo.bytes = 0;
  }
  memo.bytes += key.size() + 64;
  memo.answers.emplace(key, answer);
  return answer;
}

point arc_point(const point& c, double r, double theta) { return {c.x + r * std::cos(theta), c.y + r * std::sin(theta)}; }

// fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn: -tau/4
// becomes 3·tau/4.
double normalize(double theta) {
  const double r = std::fmod(theta, tau);
  return r < 0 ? r + tau : r;
}

// Measures how far theta lies from the start in the direction of the sweep. With start 0, sweep
// -tau/4 and theta 7·tau/8, the distance travelled is tau/8, so the angle is on the arc.
bool on_arc(double start_angle, double sweep_angle, double theta) {
  if (sweep_angle >= 0) return normalize(theta - start_angle) <= sweep_angle + angular_slack;
  return normalize(start_angle - theta) <= -sweep_angle + angular_slack;
}

// Strict comparisons: boxes exactly `margin` apart are not separated, which keeps the tolerance
// inclusive.
bool separated(double margin, const box& a, const box& b) {
  return a.max_x < b.min_x - margin || b.max_x < a.min_x - margin || a.max_y < b.min_y - margin ||
         b.max_y < a.min_y - margin;
}

// Twice the signed area of the triangle o, a, b; its sign tells the side of the line o–a on which
// b lies. Its size is the distance of b from that line times the length of o–a, so callers compare
// it with tolerance times length.
double cross(const point& o, const point& a, const point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool point_on_line(double tol, const point& p, const point& a, const point& b) {
  const double len = distance(a, b);
  if (len == 0) return distance(p, a) <= tol;
  // The first test bounds the distance to the infinite line; the others confine p to the segment's
  // box widened by the tolerance.
  return std::fabs(cross(a, b, p)) <= tol * len && std::min(a.x, b.x) - tol <= p.x && p.x <= std::max(a.x, b.x) + tol &&
         std::min(a.y, b.y) - tol <= p.y && p.y <= std::max(a.y, b.y) + tol;
}

bool allowed(double tol, const point& p, const std::vector<point>& points) {
  return std::any_of(points.begin(), points.end(), [&](const point& q) { return distance(p, q) <= tol; });
}

bool line_contact(double tol, const point& a1, const point& a2, const point& b1, const point& b2,
                  const std::vector<point>& allowed_points) {
  const double c1 = cross(a1, a2, b1), c2 = cross(a1, a2, b2), c3 = cross(b1, b2, a1), c4 = cross(b1, b2, a2);
  const double ta = tol * distance(a1, a2), tb = tol * distance(b1, b2);
  // The ends of each segment lie on opposite sides of the other, beyond the tolerance. Such a
  // crossing is reported without consulting `allowed_points`.
  if (((c1 > ta && c2 < -ta) || (c1 < -ta && c2 > ta)) && ((c3 > tb && c4 < -tb) || (c3 < -tb && c4 > tb))) return true;
  // Short of a clean crossing, two segments can touch only where an end of one meets the other, so
  // the four ends are the only candidates.
  std::vector<point> touching;
  for (const point& p : {a1, a2, b1, b2})
    if (point_on_line(tol, p, a1, a2) && point_on_line(tol, p, b1, b2)) touching.push_back(p);
  for (const point& p : touching)
    if (!allowed(tol, p, allowed_points)) return true;
  // Two touching points further apart than the tolerance mean the segments run along each other,
  // which counts even if both points are allowed. Lines (0, 0)–(2, 0) and (0, 0)–(1, 0) touch at x
  // = 0 and x = 1 and are reported.
  for (std::size_t i = 0; i < touching.size(); ++i)
    for (std::size_t j = i + 1; j < touching.size(); ++j)
      if (distance(touching[i], touching[j]) > tol) return true;
  return false;
}

std::optional<bool> shared_arc_contact(double tol, const std::vector<point>& allowed_points, const geometry& ga,
                                       const geometry& gb) {
  const auto* a = std::get_if<Arc>(&ga.shape);
  const auto* b = std::get_if<Arc>(&gb.shape);
  if (!a || !b || allowed_points.empty()) return std::nullopt;
  const point a_ends[2] = {start_point(ga), end_point(ga)};
  const point b_ends[2] = {start_point(gb), end_point(gb)};
  auto near_either = [&](const point& q, const point (&ends)[2], double within) {
    return distance(q, ends[0]) <= within || distance(q, ends[1]) <= within;
  };
  std::vector<point> shared;
  // Keeps the allowed points at which an end of one arc meets an end of the other; without any,
  // the general subdivision takes over.
  for (const point& q : allowed_points)
    if (near_either(q, a_ends, tol) && near_either(q, b_ends, tol)) shared.push_back(q);
  if (shared.empty()) return std::nullopt;

  const point ca = a->center, cb = b->center;
  const double ra = a->radius, rb = b->radius;
  const double d = distance(ca, cb);
  // Leaves out circles that are nearly concentric, nearly tangent, apart or nested, where the
  // crossing points are ill-defined or do not exist. Past this line neither radius can be zero, so
  // the divisions by them below are sound.
  if (d <= 64 * tol || d >= ra + rb - 64 * tol || d <= std::fabs(ra - rb) + 64 * tol) return std::nullopt;
  const point u{(cb.x - ca.x) / d, (cb.y - ca.y) / d};
  // `k` is the distance from ca along `u` to the chord joining the crossings, and `h` is half that
  // chord. Radii 13 and 15 with centres 14 apart give k = 5 and h = 12. The factored differences
  // of squares lose less to cancellation than subtracting the squares.
  const double k = (d + (ra - rb) * (ra + rb) / d) / 2;
  const double h2 = (ra - k) * (ra + k);
  if (h2 <= 0) return std::nullopt;
  const double h = std::sqrt(h2);
  // The sine of the angle at which the circles cross. The smaller it is, the further a rounding
  // error moves the crossing, so `bound` grows with the coordinates and with 1/s, and a value too
  // near the tolerance leaves the pair undecided.
  const double s = d * h / (ra * rb);
  const double scale = std::fabs(ca.x) + std::fabs(ca.y) + std::fabs(cb.x) + std::fabs(cb.y) + ra + rb;
  const double bound = 64 * epsilon * scale / std::max(1e-12, s);
  if (s <= 1e-6 || bound > tol / 8) return std::nullopt;
  const point m = offset(ca, k, u);
  const point p1{m.x + h * u.y, m.y - h * u.x};
  const point p2{m.x - h * u.y, m.y + h * u.x};
  // Each shared point has to be explained by a computed crossing; otherwise the construction does
  // not describe this meeting and gives no verdict.
  for (const point& q : shared)
    if (distance(q, p1) > 4 * tol && distance(q, p2) > 4 * tol) return std::nullopt;

  auto lies_on = [&](const point& q, const Arc& x) {
    const double theta = std::atan2(q.y - x.center.y, q.x - x.center.x);
    const double delta = x.sweepAngle >= 0 ? normalize(theta - x.startAngle) : normalize(x.startAngle - theta);
    // Converts the tolerance from a distance into an angle at this radius. A point just before the
    // start normalises to nearly a full turn, which the second test below accepts.
    const double allowance = tol / x.radius;
    return delta <= std::fabs(x.sweepAngle) + allowance || tau - delta <= allowance;
  };
  // Both points must be near the same shared point, so a close pair cannot be excused by two
  // different ones.
  auto permitted = [&](const point& x, const point& y) {
    return std::any_of(shared.begin(), shared.end(),
                       [&](const point& q) { return distance(q, x) <= 4 * tol && distance(q, y) <= 4 * tol; });
  };
  auto near = [&](const point& x, const point& y) { return distance(x, y) <= tol && !permitted(x, y); };

  // First the true crossings of the circles that lie on both arcs, then the near misses: end
  // against end, end against the other arc, and arc against arc.
  for (const point& p : {p2, p1})
    if (lies_on(p, *a) && lies_on(p, *b) && !permitted(p, p)) return true;
  for (const point& p : a_ends)
    for (const point& q : b_ends)
      if (near(p, q)) return true;
  for (const point& p : a_ends) {
    const double dp = distance(cb, p);
    // An end at the other circle's centre has no direction in which to project it onto that
    // circle.
    if (dp > tol) {
      const point r{cb.x + rb * (p.x - cb.x) / dp, cb.y + rb * (p.y - cb.y) / dp};
      if (lies_on(r, *b) && near(p, r)) return true;
    }
  }
  for (const point& p : b_ends) {
    const double dp = distance(ca, p);
    if (dp > tol) {
      const point r{ca.x + ra * (p.x - ca.x) / dp, ca.y + ra * (p.y - ca.y) / dp};
      if (lies_on(r, *a) && near(r, p)) return true;
    }
  }
  // Away from the ends, the distance between two circles is extremal on the line through their
  // centres. The signs pick the four pairs of points there.
  for (double e : {-1.0, 1.0})
    for (double f : {-1.0, 1.0}) {
      const point x = offset(ca, e * ra, u);
      const point y = offset(cb, f * rb, u);
      if (lies_on(x, *a) && lies_on(y, *b) && near(x, y)) return true;
    }
  return false;
}

}  // namespace Vannic::Drawing_geometry
