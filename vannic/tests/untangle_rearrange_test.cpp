// The planar map: reduction to a simple graph, components, face walks and triangulation.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "errors.hpp"
#include "planarity/untangle_rearrange.hpp"
#include "planarity_graphs.hpp"

namespace Vannic::Untangle_rearrange::untangle_rearrange_test {
namespace {

using Planarity_graphs::edge_list;
using Planarity_graphs::embed;
using Planarity_graphs::make;

std::string text(const face& f) {
  std::string out = f.componentVertexId + ":";
  for (const auto& entry : f.boundary) out += " " + entry.edgeId + "/" + entry.fromVertexId;
  return out;
}

std::vector<std::vector<std::string>> texts(const std::vector<std::vector<face>>& components) {
  std::vector<std::vector<std::string>> out;
  for (const auto& c : components) {
    auto& listed = out.emplace_back();
    for (const auto& f : c) listed.push_back(text(f));
  }
  return out;
}

// Triangle a, b, c (edges e0 = ab, e1 = bc, e2 = ca) with a rotation given by hand.
const Planarity::embedding triangle_rotation{{0, 5}, {2, 1}, {4, 3}};

TEST(PlanarMap, FacesOfSmallGraphs) {
  struct Case {
    const char* name;
    std::vector<std::string> vertices;
    edge_list edges;
    Planarity::embedding rotation;  // from the planarity run when empty
    std::vector<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {"triangle walked from a's first dart",
       {"a", "b", "c"},
       {{0, 1}, {1, 2}, {2, 0}},
       triangle_rotation,
       {{"a: e0/a e1/b e2/c", "a: e2/a e1/c e0/b"}}},
      {"loops and repeats left out, also a reversed repeat",
       {"a", "b", "c"},
       {{0, 1}, {1, 0}, {0, 0}, {1, 2}, {2, 0}, {0, 1}, {2, 2}},
       {},
       {}},
      {"tree: one face listing every edge both ways",
       {"a", "b", "c", "d"},
       {{0, 1}, {1, 2}, {1, 3}},
       {{0}, {1, 2, 4}, {3}, {5}},
       {{"a: e0/a e1/b e1/c e2/b e2/d e0/b"}}},
      {"isolated vertices and a vertex with only a loop are their own components",
       {"a", "b", "c"},
       {{1, 1}},
       {},
       {{"a:"}, {"b:"}, {"c:"}}},
      {"components numbered by the vertex order (names), not by index",
       {"z", "y", "x"},
       {{0, 1}},
       {{0}, {1}, {}},
       {{"x:"}, {"y: e0/y e0/z"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Graph::t g = make(c.vertices, c.edges);
    const auto rotation = c.rotation.empty() ? embed(g) : c.rotation;
    const auto listed = faces(g, rotation);
    if (!c.expected.empty()) {
      EXPECT_EQ(texts(listed), c.expected);
      continue;
    }
    // Only e0, e3 and e4 (the triangle) are kept: two faces of three steps.
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].size(), 2u);
    for (const auto& f : listed[0]) {
      ASSERT_EQ(f.boundary.size(), 3u);
      for (const auto& entry : f.boundary) EXPECT_TRUE(entry.edgeId == "e0" || entry.edgeId == "e3" || entry.edgeId == "e4");
    }
  }
}

TEST(PlanarMap, RefusesEmbeddingsThatAreNotPlanarRotationsOfTheGraph) {
  const Graph::t k4 = make({"a", "b", "c", "d"}, Planarity_graphs::complete(4));
  // Swapping two darts at one vertex gives a rotation on the torus; the other two are not
  // rotations of the graph at all.
  const Planarity::embedding good = embed(k4);
  Planarity::embedding twisted = good;
  std::swap(twisted[0][0], twisted[0][1]);
  const Planarity::embedding cases[] = {twisted, {{0, 2, 4}, {1, 6, 8}, {3, 7, 10}}, {}};
  for (const auto& rotation : cases) {
    try {
      prepare(k4, rotation);
      ADD_FAILURE() << "accepted";
    } catch (const Invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Untangle requires a valid planar embedding of this graph");
    }
  }
  EXPECT_NO_THROW(prepare(k4, good));
}

// Every kept dart on exactly one face, the first edge of each vertex pair kept and no other, and
// Euler's formula V - E + F = 2 in every component.
TEST(PlanarMap, RandomMultigraphsGiveEveryDartOneFace) {
  std::mt19937_64 random(1207);
  for (int round = 0; round < 60; ++round) {
    std::uniform_int_distribution<int> size(1, 40);
    const int n = size(random);
    const edge_list edges = Planarity_graphs::random_planar(random, n, 0.6);
    const Graph::t g = make(n, edges);
    const planar_map map = prepare(g, embed(g));

    std::set<std::pair<int, int>> pairs;
    std::vector<char> expected_kept(edges.size(), 0);
    for (std::size_t e = 0; e < edges.size(); ++e) {
      const auto [a, b] = edges[e];
      if (a != b && pairs.insert(key(a, b)).second) expected_kept[e] = 1;
    }

    std::vector<int> seen(2 * edges.size(), 0);
    std::size_t vertices = 0;
    for (std::size_t c = 0; c < map.members.size(); ++c) {
      const auto& members = map.members[c];
      vertices += members.size();
      std::set<int> inside(members.begin(), members.end());
      std::set<int> component_edges;
      for (const auto& f : map.faces[c]) {
        for (int d : f) {
          ++seen[static_cast<std::size_t>(d)];
          EXPECT_TRUE(inside.contains(map.origin[static_cast<std::size_t>(d)]));
          component_edges.insert(d / 2);
        }
        if (!f.empty()) {
          EXPECT_EQ(walk_face(map, f[f.size() / 2]).size(), f.size());
        }
      }
      const long euler = static_cast<long>(members.size()) - static_cast<long>(component_edges.size()) +
                         static_cast<long>(map.faces[c].size());
      EXPECT_EQ(euler, 2) << "component " << c;
    }
    EXPECT_EQ(vertices, static_cast<std::size_t>(n));
    for (std::size_t d = 0; d < seen.size(); ++d) EXPECT_EQ(seen[d], expected_kept[d / 2]) << "dart " << d;
  }
}

// After triangulating every face of a random map: every face a triangle, no loop, no pair joined
// twice, and 3V - 6 edges in each component of three vertices or more.
TEST(PlanarMap, TriangulationMakesEveryComponentMaximal) {
  std::mt19937_64 random(4411);
  for (int round = 0; round < 60; ++round) {
    std::uniform_int_distribution<int> size(1, 60);
    const int n = size(random);
    const Graph::t g = make(n, Planarity_graphs::random_planar(random, n, 0.4));
    planar_map map = prepare(g, embed(g));
    const auto original = map.faces;
    for (const auto& component : original)
      for (const auto& f : component) triangulate_face(map, f);

    std::set<std::pair<int, int>> pairs;
    std::vector<int> component_of(static_cast<std::size_t>(n));
    for (std::size_t c = 0; c < map.members.size(); ++c)
      for (int v : map.members[c]) component_of[static_cast<std::size_t>(v)] = static_cast<int>(c);
    std::vector<int> edges_in(map.members.size(), 0);
    for (int v = 0; v < n; ++v) {
      for (int d : incidences(map, v)) {
        const int w = target(map, d);
        EXPECT_NE(v, w);
        // A component of two vertices keeps its one face of two darts.
        const std::size_t size = map.members[static_cast<std::size_t>(component_of[static_cast<std::size_t>(v)])].size();
        EXPECT_EQ(walk_face(map, d).size(), size == 2 ? 2u : 3u);
        EXPECT_EQ(dart_between(map, v, w), d);
        if (v < w) {
          EXPECT_TRUE(pairs.insert({v, w}).second) << v << "-" << w << " joined twice";
          ++edges_in[static_cast<std::size_t>(component_of[static_cast<std::size_t>(v)])];
        }
      }
    }
    for (std::size_t c = 0; c < map.members.size(); ++c) {
      const int k = static_cast<int>(map.members[c].size());
      if (k >= 3) {
        EXPECT_EQ(edges_in[c], 3 * k - 6);
      }
    }
  }
}

TEST(PlanarMap, DiagonalSplitsItsFace) {
  // The square a-b-c-d and its face through the dart a->b: a->b, b->c, c->d, d->a.
  const Graph::t square = make({"a", "b", "c", "d"}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  planar_map map = prepare(square, embed(square));
  const dart_list inner = walk_face(map, 0);
  ASSERT_EQ(inner, (dart_list{0, 2, 4, 6}));
  // Joins b (where b->c leaves) to d (where c->d arrives).
  const int d1 = add_diagonal(map, inner[1], inner[2]);
  EXPECT_EQ(map.origin[static_cast<std::size_t>(d1)], 1);
  EXPECT_EQ(target(map, d1), 3);
  EXPECT_EQ(d1, 2 * square.edge_count());
  EXPECT_EQ(map.edge_count, square.edge_count() + 1);
  EXPECT_EQ(walk_face(map, inner[1]), (dart_list{inner[1], inner[2], d1 ^ 1}));
  EXPECT_EQ(walk_face(map, inner[0]), (dart_list{inner[0], d1, inner[3]}));
  EXPECT_EQ(dart_between(map, 3, 1), d1 ^ 1);
  // Triangulating a triangle adds nothing.
  triangulate_face(map, walk_face(map, inner[0]));
  EXPECT_EQ(map.edge_count, square.edge_count() + 1);
}

TEST(PlanarMap, StartAtRotatesALabelledFace) {
  const std::pair<std::string, dart_list> labelled{"f", {4, 7, 1, 2}};
  EXPECT_EQ(start_at(labelled, 1), (std::pair<std::string, dart_list>{"f", {1, 2, 4, 7}}));
  EXPECT_EQ(start_at(labelled, 4), labelled);
  try {
    start_at(labelled, 3);
    ADD_FAILURE() << "accepted";
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Untangle starting edge does not belong to this face");
  }
}

}  // namespace
}  // namespace Vannic::Untangle_rearrange::untangle_rearrange_test
