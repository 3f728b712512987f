// Fixed-node untangling of a triangulation whose vertices sit on a circle: every inner edge of
// the triangulation crosses others, and the routers must bend them around the fixed vertices;
// and of long paths that one rerouted edge untangles.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/drawing.hpp"
#include "graph.hpp"
#include "planarity/planarity.hpp"
#include "planarity/untangle_fixed_node.hpp"

namespace {

using namespace Vannic;

// A stacked triangulation on n vertices (each new vertex inside the face a fixed stride picks),
// drawn with straight lines, vertex i at angle 2πi/n on a circle of radius 10.
struct fixture {
  Graph::t graph;
  Planarity::embedding embedding;
  Drawing::t drawing;
};

fixture triangulation_on_circle(int n) {
  std::vector<std::pair<int, int>> edges{{0, 1}, {1, 2}, {2, 0}};
  std::vector<std::array<int, 3>> faces{{0, 1, 2}, {0, 2, 1}};
  for (int v = 3; v < n; ++v) {
    const std::size_t f = static_cast<std::size_t>(v * 7) % faces.size();
    const auto [a, b, c] = faces[f];
    edges.insert(edges.end(), {{a, v}, {b, v}, {c, v}});
    faces[f] = {a, b, v};
    faces.push_back({b, c, v});
    faces.push_back({c, a, v});
  }
  std::vector<Graph::Vertex> vertices;
  Drawing::t drawing;
  for (int v = 0; v < n; ++v) {
    std::string id = v < 10 ? "v0" : "v";
    id += std::to_string(v);
    vertices.push_back({id, id});
    const double angle = 2 * std::numbers::pi * v / n;
    drawing.positions.emplace_back(id, Drawing::point{10 * std::cos(angle), 10 * std::sin(angle)});
  }
  std::vector<Graph::Edge_input> inputs;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const auto [a, b] = edges[k];
    inputs.push_back({"e" + std::to_string(k), vertices[static_cast<std::size_t>(a)].id, vertices[static_cast<std::size_t>(b)].id,
                      Exact::t(1)});
    drawing.edges.emplace_back(inputs.back().id, Drawing::geometry{Drawing::Line{drawing.positions[static_cast<std::size_t>(a)].second,
                                                                                 drawing.positions[static_cast<std::size_t>(b)].second}});
  }
  auto graph = Graph::create(Graph::Mode::undirected, std::move(vertices), std::move(inputs));
  auto embedding = *Planarity::run(graph).result.embedding;
  return {std::move(graph), std::move(embedding), std::move(drawing)};
}

// A path of m edges along a circle of radius 100 with its second and third vertices swapped: its
// first edge crosses its third, and one rerouted edge untangles it. No size is refused, so this
// one runs past any bound on the edges.
fixture path_on_circle(int m) {
  std::vector<Graph::Vertex> vertices;
  std::vector<Graph::Edge_input> inputs;
  Drawing::t drawing;
  for (int v = 0; v <= m; ++v) {
    const std::string id = "v" + std::to_string(1000 + v);
    vertices.push_back({id, id});
    const double angle = 2 * std::numbers::pi * v / (m + 2);
    drawing.positions.emplace_back(id, Drawing::point{100 * std::cos(angle), 100 * std::sin(angle)});
  }
  std::swap(drawing.positions[1].second, drawing.positions[2].second);
  for (int v = 0; v < m; ++v) {
    const auto a = static_cast<std::size_t>(v), b = a + 1;
    inputs.push_back({"e" + std::to_string(v), vertices[a].id, vertices[b].id, Exact::t(1)});
    drawing.edges.emplace_back(inputs.back().id, Drawing::geometry{Drawing::Line{drawing.positions[a].second, drawing.positions[b].second}});
  }
  auto graph = Graph::create(Graph::Mode::undirected, std::move(vertices), std::move(inputs));
  auto embedding = *Planarity::run(graph).result.embedding;
  return {std::move(graph), std::move(embedding), std::move(drawing)};
}

void run(benchmark::State& state, const fixture& f) {
  for (auto _ : state) {
    auto result = Untangle_fixed_node::generate(f.graph, f.embedding, f.drawing);
    benchmark::DoNotOptimize(result);
  }
  state.counters["edges"] = static_cast<double>(f.graph.edge_count());
}

void untangle_fixed_node(benchmark::State& state) { run(state, triangulation_on_circle(static_cast<int>(state.range(0)))); }
void untangle_fixed_node_path(benchmark::State& state) { run(state, path_on_circle(static_cast<int>(state.range(0)))); }

// 20 vertices: 54 edges, the largest triangulation of this family whose fixed-vertex routes the
// smoothing can still round in floating point; from 24 vertices on it refuses them.
BENCHMARK(untangle_fixed_node)->Arg(6)->Arg(10)->Arg(16)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(untangle_fixed_node_path)->Arg(65)->Arg(130)->Arg(260)->Arg(520)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
