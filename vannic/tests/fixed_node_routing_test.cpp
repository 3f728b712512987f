// The routers that untangle a drawing without moving a vertex: single-edge repair, sweep and
// channel routing, fixed-vertex routing and its refinement.
#include <gtest/gtest.h>

#include <random>

#include "drawing/drawing_geometry.hpp"
#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity/single_edge_repair.hpp"
#include "planarity_graphs.hpp"

namespace Vannic {
namespace {

using Drawing::Arc;
using Drawing::geometry;
using Drawing::Line;
using Drawing::Path;
using Drawing::point;
using Planarity_graphs::make;

geometry line(point a, point b) { return {Line{a, b}}; }

// Every edge drawn as the straight line between its ends' positions.
Drawing::t straight(const Graph::t& graph, const std::vector<point>& at) {
  Drawing::t d;
  for (int v = 0; v < graph.vertex_count(); ++v) d.positions.emplace_back(graph.vertex_id(v), at[static_cast<std::size_t>(v)]);
  for (int e = 0; e < graph.edge_count(); ++e)
    d.edges.emplace_back(graph.edge_id(e), line(at[static_cast<std::size_t>(graph.edge(e).from)], at[static_cast<std::size_t>(graph.edge(e).to)]));
  return d;
}

// The IDs of the edges whose geometry differs between two drawings of the same edges.
std::vector<std::string> changed(const Drawing::t& before, const Drawing::t& after) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < before.edges.size(); ++k)
    if (!(before.edges[k] == after.edges[k])) out.push_back(after.edges[k].first);
  return out;
}

bool single_arc(const geometry& g) {
  const auto parts = Drawing_geometry::segments(g);
  return parts.size() == 1 && std::holds_alternative<Arc>(parts[0].shape);
}

// The 4-cycle a–b–c–d–a with its two diagonals ab and cd crossing in the middle.
const std::vector<point> bow_tie{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
Graph::t four_cycle() { return make({"a", "b", "c", "d"}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}); }

TEST(SingleEdgeRepair, ReroutesOneCrossingEdgeAsAnArc) {
  const auto graph = four_cycle();
  const auto drawing = straight(graph, bow_tie);
  const auto repaired = Single_edge_repair::try_repair(graph, drawing);
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(Drawing_validity::is_untangled(graph, *repaired));
  EXPECT_EQ(repaired->positions, drawing.positions);
  // Both diagonals can be repaired by an arc of the same length: the smaller ID wins.
  EXPECT_EQ(changed(drawing, *repaired), std::vector<std::string>{"e0"});
  EXPECT_TRUE(single_arc(repaired->edges[0].second));
}

TEST(SingleEdgeRepair, GivesNothingWhenNoOneEdgeIsToBlame) {
  // Two separate crossings among four edges: removing any one edge leaves a crossing.
  const auto two_crossings = make({"a", "b", "c", "d", "e", "f", "g", "h"}, {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
  const std::vector<point> crossing_pairs{{0, 0}, {4, 4}, {0, 4}, {4, 0}, {10, 0}, {14, 4}, {10, 4}, {14, 0}};
  const auto one_vertex = make({"a"}, {});
  const auto together = make({"a", "b", "c"}, {{0, 1}, {1, 2}, {0, 2}});
  struct Case {
    const char* name;
    const Graph::t& graph;
    std::vector<point> at;
  };
  const Case cases[] = {
      {"two crossings", two_crossings, crossing_pairs},
      {"single vertex", one_vertex, {{1, 1}}},
      {"all vertices on one point", together, {{1, 1}, {1, 1}, {1, 1}}},
  };
  for (const Case& c : cases) EXPECT_FALSE(Single_edge_repair::try_repair(c.graph, straight(c.graph, c.at))) << c.name;
}

TEST(SingleEdgeRepair, RetainedGraphDropsOneEdge) {
  const auto graph = four_cycle();
  const auto rest = Single_edge_repair::retained_graph(graph, "e2");
  ASSERT_EQ(rest.edge_count(), 3);
  EXPECT_EQ(rest.vertex_count(), 4);
  EXPECT_EQ(rest.edge_id(2), "e3");
  EXPECT_EQ(rest.vertex_id(rest.edge(2).from), "d");
}

}  // namespace
}  // namespace Vannic
