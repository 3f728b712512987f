// The straight-line layout: worked examples, outer-face refusals, and seeded random planar
// multigraphs whose layouts are checked for crossings by an exact integer test of their own.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "errors.hpp"
#include "planarity/untangle.hpp"
#include "planarity_graphs.hpp"

namespace Vannic::Untangle_rearrange::untangle_layout_test {
namespace {

using Planarity_graphs::edge_list;
using Planarity_graphs::embed;
using Planarity_graphs::make;

// The face of each component whose boundary holds this step, started there.
face face_through(const Graph::t& g, const Planarity::embedding& rotation, const std::string& edge, const std::string& from) {
  for (const auto& component : faces(g, rotation))
    for (const auto& f : component)
      for (std::size_t i = 0; i < f.boundary.size(); ++i)
        if (f.boundary[i].edgeId == edge && f.boundary[i].fromVertexId == from) {
          face out{f.componentVertexId, {}};
          out.boundary.insert(out.boundary.end(), f.boundary.begin() + static_cast<std::ptrdiff_t>(i), f.boundary.end());
          out.boundary.insert(out.boundary.end(), f.boundary.begin(), f.boundary.begin() + static_cast<std::ptrdiff_t>(i));
          return out;
        }
  throw std::logic_error("no such step");
}

std::string text(const component_layout& layout) {
  std::string out = layout.componentVertexId + ":";
  for (const auto& p : layout.positions) out += " " + p.vertexId + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  const auto& b = layout.bounds;
  return out + " [" + std::to_string(b.minX) + "," + std::to_string(b.minY) + "," + std::to_string(b.maxX) + "," +
         std::to_string(b.maxY) + "]";
}

std::vector<std::string> texts(const std::vector<component_layout>& layouts) {
  std::vector<std::string> out;
  for (const auto& l : layouts) out.push_back(text(l));
  return out;
}

TEST(StraightLineLayout, WorkedExamples) {
  const Graph::t triangle = make({"a", "b", "c"}, {{0, 1}, {1, 2}, {2, 0}});
  const auto tri = embed(triangle);
  const Graph::t pieces = make({"a", "b", "c", "d"}, {{1, 2}, {3, 3}});
  const auto pcs = embed(pieces);
  struct Case {
    const char* name;
    const Graph::t& graph;
    const Planarity::embedding& rotation;
    std::vector<face> outer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"triangle from a along ab", triangle, tri, {face_through(triangle, tri, "e0", "a")}, {"a: a(0,0) b(2,0) c(1,1) [0,0,2,1]"}},
      {"triangle from b along ab, the other face", triangle, tri, {face_through(triangle, tri, "e0", "b")},
       {"a: a(2,0) b(0,0) c(1,1) [0,0,2,1]"}},
      {"triangle from c along ca", triangle, tri, {face_through(triangle, tri, "e2", "c")}, {"a: a(2,0) b(1,1) c(0,0) [0,0,2,1]"}},
      {"isolated vertices and an edge, each from (0, 0), faces listed in any order", pieces, pcs,
       {{"d", {}}, face_through(pieces, pcs, "e0", "c"), {"a", {}}},
       {"a: a(0,0) [0,0,0,0]", "b: b(1,0) c(0,0) [0,0,1,0]", "d: d(0,0) [0,0,0,0]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [layouts, copy] = generate(c.graph, c.rotation, c.outer);
    EXPECT_EQ(texts(layouts), c.expected);
    EXPECT_EQ(copy, c.rotation);
    for (const auto& l : layouts) {
      bool listed = false;
      for (const auto& f : c.outer) listed = listed || f == l.outerFace;
      EXPECT_TRUE(listed) << l.componentVertexId;
    }
  }
}

// Exact grids of two hand-made rotations, worked out apart from this code: which diagonal each
// face gets (ears taken first in, first out, a diagonal that repeats an edge passed over), the
// peeling order and every shift show up in the coordinates.
TEST(StraightLineLayout, ExactGridsOfHandMadeRotations) {
  // A hexagon a..f around a centre g joined to a, c and e: three quadrilaterals and the hexagon.
  const Graph::t wheel = make({"a", "b", "c", "d", "e", "f", "g"},
                              {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {6, 0}, {6, 2}, {6, 4}});
  const Planarity::embedding wheel_rotation{{11, 0, 13}, {1, 2}, {4, 15, 3}, {6, 5}, {8, 17, 7}, {10, 9}, {16, 12, 14}};
  // The octahedron: the triangle a, b, c around the triangle d, e, f.
  const Graph::t octahedron = make({"a", "b", "c", "d", "e", "f"}, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3},
                                                                    {0, 3}, {1, 3}, {1, 4}, {2, 4}, {2, 5}, {0, 5}});
  const Planarity::embedding octahedron_rotation{{0, 12, 22, 5}, {2, 16, 14, 1}, {4, 20, 18, 3},
                                                 {13, 15, 6, 11}, {7, 17, 19, 8}, {23, 10, 9, 21}};
  struct Case {
    const Graph::t& graph;
    const Planarity::embedding& rotation;
    const char* edge;  // the outer face is the one through this step, started there
    const char* from;
    const char* expected;
  };
  const Case cases[] = {
      {wheel, wheel_rotation, "e0", "a", "a: a(0,0) b(10,0) c(7,2) d(6,3) e(5,4) f(5,5) g(2,1) [0,0,10,5]"},
      {wheel, wheel_rotation, "e5", "a", "a: a(0,0) b(2,1) c(3,2) d(4,3) e(5,4) f(10,0) g(5,5) [0,0,10,5]"},
      {wheel, wheel_rotation, "e7", "c", "a: a(4,2) b(3,1) c(0,0) d(5,5) e(5,4) f(4,3) g(10,0) [0,0,10,5]"},
      {octahedron, octahedron_rotation, "e0", "a", "a: a(0,0) b(8,0) c(4,4) d(3,1) e(5,2) f(4,3) [0,0,8,4]"},
      {octahedron, octahedron_rotation, "e9", "c", "a: a(4,3) b(3,1) c(0,0) d(5,2) e(8,0) f(4,4) [0,0,8,4]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edge) + "/" + c.from);
    const auto [layouts, copy] = generate(c.graph, c.rotation, {face_through(c.graph, c.rotation, c.edge, c.from)});
    EXPECT_EQ(texts(layouts), std::vector<std::string>{c.expected});
  }
}

TEST(StraightLineLayout, LoopsAndRepeatedEdgesDoNotMoveVertices) {
  // K4, then a loop and two repeats (one reversed); K4's rotation is the busy one without them.
  const edge_list k4_edges = Planarity_graphs::complete(4);
  edge_list busy_edges = k4_edges;
  busy_edges.insert(busy_edges.end(), {{2, 2}, {1, 0}, {2, 3}});
  const Graph::t k4 = make({"a", "b", "c", "d"}, k4_edges);
  const Graph::t busy = make({"a", "b", "c", "d"}, busy_edges);
  const auto busy_rotation = embed(busy);
  Planarity::embedding rotation = busy_rotation;
  for (auto& darts : rotation) std::erase_if(darts, [](int d) { return d >= 12; });
  const auto listed = faces(k4, rotation);
  for (const auto& f : listed[0]) {
    const auto expected = texts(generate(k4, rotation, {f}).first);
    EXPECT_EQ(texts(generate(busy, busy_rotation, {f}).first), expected);
  }
}

TEST(StraightLineLayout, RefusesOuterFacesInStepOrder) {
  // Components {a, b, c} (a triangle) and {d, e}; x alone.
  const Graph::t g = make({"a", "b", "c", "d", "e", "x"}, {{0, 1}, {1, 2}, {2, 0}, {3, 4}});
  const auto rotation = embed(g);
  const face abc = face_through(g, rotation, "e0", "a");
  const face de = face_through(g, rotation, "e3", "d");
  const face x{"x", {}};
  auto with = [](face f, auto change) {
    change(f);
    return f;
  };
  Planarity::embedding broken = rotation;
  std::swap(broken[0], broken[1]);
  const char* const one_each = "Untangle requires one outside face per component";
  const char* const missing = "Untangle is missing a component's outside face";
  const char* const foreign = "Untangle outside face does not belong to this embedding";
  struct Case {
    const char* name;
    std::vector<face> outer;
    const char* message;
    const Planarity::embedding* rotation = nullptr;
  };
  const Case cases[] = {
      {"an invalid embedding first", {abc, abc}, "Untangle requires a valid planar embedding of this graph", &broken},
      {"identical copies of one face", {abc, de, x, de}, one_each},
      {"too few faces", {abc, de}, one_each},
      {"an extra face for a vertex that names no component", {abc, de, x, with(x, [](face& f) { f.componentVertexId = "b"; })}, one_each},
      {"a component named by another of its vertices", {with(abc, [](face& f) { f.componentVertexId = "b"; }), de, x}, missing},
      {"the mismatch of an earlier component before a later missing face",
       {with(abc, [](face& f) { f.boundary.pop_back(); }), with(de, [](face& f) { f.componentVertexId = "e"; }), x}, foreign},
      {"an entry missing", {with(abc, [](face& f) { f.boundary.pop_back(); }), de, x}, foreign},
      {"an entry too many", {with(abc, [](face& f) { f.boundary.push_back(f.boundary.front()); }), de, x}, foreign},
      {"entries out of order", {with(abc, [](face& f) { std::swap(f.boundary[1], f.boundary[2]); }), de, x}, foreign},
      {"an unknown edge", {with(abc, [](face& f) { f.boundary[0].edgeId = "zz"; }), de, x}, foreign},
      {"a step left from the wrong vertex", {with(de, [](face& f) { f.boundary[1].fromVertexId = "d"; }), abc, x}, foreign},
      {"an empty boundary for a component with edges", {abc, {"d", {}}, x}, foreign},
      {"a boundary for an isolated vertex", {abc, de, with(x, [&](face& f) { f.boundary = de.boundary; })}, foreign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      generate(g, c.rotation ? *c.rotation : rotation, c.outer);
      ADD_FAILURE() << "accepted";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_NO_THROW(generate(g, rotation, {x, de, abc}));
}

// Exact checks of a straight-line drawing on the grid.
using grid_point = std::pair<long long, long long>;

long long cross(grid_point o, grid_point a, grid_point b) {
  return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

int sign(long long v) { return (v > 0) - (v < 0); }

// Whether p lies on the closed segment ab.
bool on_segment(grid_point p, grid_point a, grid_point b) {
  return cross(a, b, p) == 0 && std::min(a.first, b.first) <= p.first && p.first <= std::max(a.first, b.first) &&
         std::min(a.second, b.second) <= p.second && p.second <= std::max(a.second, b.second);
}

// Whether the open segments cross at one point inside both.
bool cross_properly(grid_point a, grid_point b, grid_point c, grid_point d) {
  return sign(cross(a, b, c)) * sign(cross(a, b, d)) < 0 && sign(cross(c, d, a)) * sign(cross(c, d, b)) < 0;
}

// A fault of the straight-line drawing of these vertices of `g` and the edges between them, or ""
// when it has none: two vertices at one point, a vertex on an edge that is not its own, or two
// edges crossing. Segments that overlap or touch put an end of one on the other, so these tests
// cover every contact.
std::string crossing_fault(const Graph::t& g, const std::vector<int>& vertices, const std::map<std::string, grid_point>& at) {
  const auto p = [&](int v) { return at.at(g.vertex_id(v)); };
  const auto name = [&](int v) { return g.vertex_id(v); };
  std::vector<std::pair<int, int>> segments;
  for (int e = 0; e < g.edge_count(); ++e)
    if (g.edge(e).from != g.edge(e).to && at.contains(name(g.edge(e).from))) segments.emplace_back(g.edge(e).from, g.edge(e).to);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    for (std::size_t j = i + 1; j < vertices.size(); ++j)
      if (p(vertices[i]) == p(vertices[j])) return "vertices " + name(vertices[i]) + " and " + name(vertices[j]) + " coincide";
  for (const auto& [a, b] : segments) {
    for (int v : vertices)
      if (v != a && v != b && on_segment(p(v), p(a), p(b))) return "vertex " + name(v) + " on edge " + name(a) + name(b);
    for (const auto& [c, d] : segments)
      if (cross_properly(p(a), p(b), p(c), p(d))) return "edges " + name(a) + name(b) + " and " + name(c) + name(d) + " cross";
  }
  return "";
}

// Twice the signed area of a face walk (positive when counterclockwise).
long long doubled_area(const face& f, const std::map<std::string, grid_point>& at) {
  long long sum = 0;
  for (std::size_t i = 0; i < f.boundary.size(); ++i) {
    const grid_point a = at.at(f.boundary[i].fromVertexId);
    const grid_point b = at.at(f.boundary[(i + 1) % f.boundary.size()].fromVertexId);
    sum += a.first * b.second - a.second * b.first;
  }
  return sum;
}

// Lays the graph out around `outer` and checks everything the layout promises.
void check_layout(const Graph::t& g, const Planarity::embedding& rotation, const std::vector<face>& outer) {
  const auto [layouts, copy] = generate(g, rotation, outer);
  const auto listed = faces(g, rotation);
  ASSERT_EQ(layouts.size(), listed.size());
  for (std::size_t c = 0; c < layouts.size(); ++c) {
    const auto& layout = layouts[c];
    const face& chosen = layout.outerFace;
    EXPECT_EQ(layout.componentVertexId, listed[c].front().componentVertexId);
    std::map<std::string, grid_point> mine;
    for (const auto& pos : layout.positions) mine[pos.vertexId] = {pos.x, pos.y};
    const long long k = static_cast<long long>(layout.positions.size());
    const auto& b = layout.bounds;
    if (k >= 3) {
      // v1 at the origin, v2 at the far end of the base line, everything in the promised box.
      EXPECT_EQ(mine.at(chosen.boundary[0].fromVertexId), grid_point(0, 0));
      EXPECT_EQ(mine.at(chosen.boundary[1].fromVertexId), grid_point(2 * k - 4, 0));
      EXPECT_EQ(b.minX, 0);
      EXPECT_EQ(b.minY, 0);
      EXPECT_EQ(b.maxX, 2 * k - 4);
      EXPECT_LE(b.maxY, k - 2);
    }
    for (const auto& pos : layout.positions) {
      EXPECT_TRUE(b.minX <= pos.x && pos.x <= b.maxX && b.minY <= pos.y && pos.y <= b.maxY);
    }
    // The chosen face outermost: walked counterclockwise around the picture, every other face
    // clockwise (a tree's one face encloses nothing).
    for (const auto& f : listed[c]) {
      const long long area = doubled_area(f, mine);
      if (listed[c].size() == 1)
        EXPECT_EQ(area, 0);
      else if (std::find(f.boundary.begin(), f.boundary.end(), chosen.boundary.front()) != f.boundary.end())
        EXPECT_GT(area, 0);
      else
        EXPECT_LT(area, 0);
    }
    // Components share the grid, so crossings are looked for in each one alone.
    std::vector<int> vertices;
    for (const auto& pos : layout.positions) vertices.push_back(*g.vertex_index(pos.vertexId));
    EXPECT_EQ(crossing_fault(g, vertices, mine), "") << layout.componentVertexId;
  }
}

TEST(StraightLineLayout, EveryFaceOfK4CanBeOutside) {
  const Graph::t k4 = make({"a", "b", "c", "d"}, Planarity_graphs::complete(4));
  const auto rotation = embed(k4);
  const auto listed = faces(k4, rotation);
  ASSERT_EQ(listed[0].size(), 4u);
  for (const auto& f : listed[0]) {
    SCOPED_TRACE(f.boundary[0].edgeId + "/" + f.boundary[0].fromVertexId);
    check_layout(k4, rotation, {f});
  }
}

// Seeded random planar multigraphs, several components each, every outer face drawn at random
// and started at a random step: no crossing, the promised grid, the chosen face outside.
TEST(StraightLineLayout, RandomPlanarGraphsHaveNoCrossing) {
  std::mt19937_64 random(20261217);
  for (int round = 0; round < 200; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 60)(random);
    const double keep = std::uniform_real_distribution<double>(0.3, 1.0)(random);
    const Graph::t g = make(n, Planarity_graphs::random_planar(random, n, keep));
    const auto rotation = embed(g);
    std::vector<face> outer;
    for (const auto& component : faces(g, rotation)) {
      face f = component[std::uniform_int_distribution<std::size_t>(0, component.size() - 1)(random)];
      if (!f.boundary.empty()) {
        const auto start = std::uniform_int_distribution<std::size_t>(0, f.boundary.size() - 1)(random);
        std::rotate(f.boundary.begin(), f.boundary.begin() + static_cast<std::ptrdiff_t>(start), f.boundary.end());
      }
      outer.push_back(std::move(f));
    }
    std::shuffle(outer.begin(), outer.end(), random);
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " vertices");
    check_layout(g, rotation, outer);
    if (HasFailure()) break;
  }
}

// An untangled drawing is kept and outer faces are then not asked for; anything else is laid out.
TEST(UntangleResolve, KeepsAnUntangledDrawingAndLaysOutTheRest) {
  const Graph::t triangle = make({"a", "b", "c"}, {{0, 1}, {1, 2}, {2, 0}});
  const auto rotation = embed(triangle);
  const auto line = [](Drawing::point p, Drawing::point q) { return Drawing::geometry{Drawing::Line{p, q}}; };
  const auto drawing_at = [&](Drawing::point a, Drawing::point b, Drawing::point c) {
    return Drawing::t{{{"a", a}, {"b", b}, {"c", c}}, {{"e0", line(a, b)}, {"e1", line(b, c)}, {"e2", line(c, a)}}};
  };
  const Drawing::t untangled = drawing_at({0, 0}, {4, 0}, {2, 3});
  const Drawing::t tangled = drawing_at({0, 0}, {4, 0}, {2, 0});  // c on the edge ab
  Drawing::t missing_vertex = untangled;
  missing_vertex.positions.pop_back();
  int asked = 0;
  const auto outer = [&] {
    ++asked;
    return std::vector<face>{face_through(triangle, rotation, "e0", "a")};
  };

  const auto kept = Untangle::resolve(triangle, rotation, untangled, outer);
  ASSERT_TRUE(std::holds_alternative<Untangle::Unchanged>(kept));
  EXPECT_EQ(std::get<Untangle::Unchanged>(kept).drawing, untangled);
  EXPECT_EQ(asked, 0);

  for (const auto& drawing : {std::optional<Drawing::t>(tangled), std::optional<Drawing::t>()}) {
    const auto laid = Untangle::resolve(triangle, rotation, drawing, outer);
    ASSERT_TRUE(std::holds_alternative<Untangle::Rearranged>(laid));
    EXPECT_EQ(texts(std::get<Untangle::Rearranged>(laid).layouts), std::vector<std::string>{"a: a(0,0) b(2,0) c(1,1) [0,0,2,1]"});
    EXPECT_EQ(std::get<Untangle::Rearranged>(laid).embedding, rotation);
  }
  EXPECT_EQ(asked, 2);

  try {
    Untangle::resolve(triangle, rotation, missing_vertex, outer);
    ADD_FAILURE() << "accepted";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Drawing must contain every vertex");
  }
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace Vannic::Untangle_rearrange::untangle_layout_test
