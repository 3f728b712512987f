/*
 * Drawings are paired with graphs and judged either tangled or untangled, or refused when their
 * vertices and edges do not match the graph. A local builder numbers the edges e0, e1 and so on,
 * so shapes must be given in the order of the graph's edges. The first test compares verdicts, and
 * the second compares the messages of thrown exceptions.
 */
#include <gtest/gtest.h>

#include "errors.hpp"
#include "planarity/drawing_validity.hpp"
#include "planarity_graphs.hpp"
#include "support/drawing_builders.hpp"

namespace Vannic::drawing_validity_test {
namespace {

using Drawing_builders::Arc;
using Drawing_builders::Cubic;
using Drawing_builders::geometry;
using Drawing_builders::point;
using Drawing_builders::line;
using Drawing_builders::path;
using Planarity_graphs::make;

// Vertices a, b, c, d at (0,0), (10,0), (5,8), (5,3).
const point A{0, 0}, B{10, 0}, C{5, 8}, D{5, 3};

// Takes its arguments by value and moves them into the drawing. No matching against a graph
// happens here, so mismatched drawings can be built too.
Drawing::t drawing(std::vector<std::pair<std::string, point>> positions, std::vector<geometry> edges) {
  Drawing::t d{std::move(positions), {}};
  for (std::size_t k = 0; k < edges.size(); ++k) d.edges.emplace_back("e" + std::to_string(k), std::move(edges[k]));
  return d;
}

TEST(DrawingValidity, JudgesDrawings) {
  auto triangle = make({"a", "b", "c"}, {{0, 1}, {1, 2}, {2, 0}});
  auto parallel = make({"a", "b"}, {{0, 1}, {0, 1}});
  // Vertex d has no edges, so an edge drawn through it is a fault of placement alone.
  auto with_middle = make({"a", "b", "d"}, {{0, 1}});
  auto loop = make({"a"}, {{0, 0}});
  auto single = make({"a", "b"}, {{0, 1}});
  auto empty = make(std::vector<std::string>{}, {});
  const std::vector<std::pair<std::string, point>> abc{{"a", A}, {"b", B}, {"c", C}};
  const std::vector<std::pair<std::string, point>> ab{{"a", A}, {"b", B}};

  struct Case {
    const char* name;
    // Refers to a graph declared above, which must outlive the table.
    const Graph::t& graph;
    Drawing::t drawing;
    bool untangled;
  };
  // Paths must start at their source and join without gaps, while a plain line is accepted even
  // when shifted to y = 1. Vertices 1e-10 apart count as coincident. A loop through two segments
  // retraces itself and fails; three can enclose an area. In the last case the segment from (0, 5)
  // to (0, −5) passes through a at (0, 0). The zero-sweep arc sits at a and adds no length, yet
  // its path is rejected.
  const Case cases[] = {
      {"empty", empty, drawing({}, {}), true},
      {"triangle of lines", triangle, drawing(abc, {line(A, B), line(B, C), line(C, A)}), true},
      {"coincident vertices", single, drawing({{"a", A}, {"b", {1e-10, 0}}}, {line(A, B)}), false},
      {"parallel edges on one line", parallel, drawing(ab, {line(A, B), line(A, B)}), false},
      {"parallel cubics bulging apart", parallel,
       drawing(ab, {geometry{Cubic{A, {3, 4}, {7, 4}, B}}, geometry{Cubic{A, {3, -4}, {7, -4}, B}}}), true},
      {"vertex inside an edge", with_middle, drawing({{"a", A}, {"b", B}, {"d", {5, 0}}}, {line(A, B)}), false},
      {"path leaving away from its source", single, drawing(ab, {path({line({0, 1}, B)})}), false},
      {"path with a gap", single, drawing(ab, {path({line(A, {5, 5}), line({5, 6}, B)})}), false},
      {"path joined at its corner", single, drawing(ab, {path({line(A, {5, 5}), line({5, 5}, B)})}), true},
      {"line ends are not compared with positions", single, drawing(ab, {line({0, 1}, {10, 1})}), true},
      {"loop of three segments", loop, drawing({{"a", A}}, {path({line(A, {2, 2}), line({2, 2}, {-2, 2}), line({-2, 2}, A)})}), true},
      {"loop of two segments", loop, drawing({{"a", A}}, {path({line(A, {2, 2}), line({2, 2}, A)})}), false},
      {"zero-sweep arc segment", single, drawing(ab, {path({geometry{Arc{{5, 0}, 5, 3.141592653589793, 0}}, line(A, B)})}), false},
      {"segment returning through its source", single,
       drawing(ab, {path({line(A, {0, 5}), line({0, 5}, {0, -5}), line({0, -5}, B)})}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawing_validity::is_untangled(c.graph, c.drawing), c.untangled) << c.name;
}

TEST(DrawingValidity, RefusesDrawingsOfAnotherGraph) {
  auto g = make({"a", "b"}, {{0, 1}});
  const auto e = line(A, B);
  struct Case {
    const char* name;
    Drawing::t drawing;
    const char* message;
  };
  // Vertices and edges differ in which defect wins. Three positions for two vertices are reported
  // as a count mismatch although z is also unknown, while two edges named e0 for one graph edge
  // are reported as a duplicate. The malformed case uses correct ids, leaving the empty path as
  // its defect.
  const Case cases[] = {
      {"extra vertex", drawing({{"a", A}, {"b", B}, {"z", C}}, {e}), "Drawing must contain every vertex"},
      {"unknown vertex", drawing({{"a", A}, {"z", B}}, {e}), "Unknown drawing vertex"},
      {"duplicate vertex", drawing({{"a", A}, {"a", B}}, {e}), "Duplicate drawing vertex"},
      {"missing edge", drawing({{"a", A}, {"b", B}}, {}), "Drawing must contain every edge"},
      {"duplicate edge", Drawing::t{{{"a", A}, {"b", B}}, {{"e0", e}, {"e0", e}}}, "Duplicate drawing edge"},
      {"unknown edge", Drawing::t{{{"a", A}, {"b", B}}, {{"x", e}}}, "Unknown drawing edge"},
      {"malformed", Drawing::t{{{"a", A}, {"b", B}}, {{"e0", path({})}}}, "Drawing paths must contain at least one segment"},
  };
  for (const Case& c : cases) {
    try {
      Drawing_validity::is_untangled(g, c.drawing);
      // Records the failure without ending the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": no refusal";
    } catch (const Invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace Vannic::drawing_validity_test
