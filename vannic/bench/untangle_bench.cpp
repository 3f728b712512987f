// Straight-line untangling of a large planar graph: listing the faces of the planar map, and the
// whole grid layout (map, triangulation, canonical order, shift method) around one outer face.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graph.hpp"
#include "planarity/planarity.hpp"
#include "planarity/untangle_rearrange.hpp"

namespace {

using namespace Vannic;

// A side × side grid with one diagonal in every other cell: n = side², about 2.5 n edges, faces
// of three and four sides for the triangulation to fill.
Graph::t grid(int side) {
  std::vector<Graph::Vertex> vertices;
  std::vector<Graph::Edge_input> edges;
  const auto id = [side](int r, int c) { return std::string("v").append(std::to_string(r * side + c)); };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) vertices.push_back({id(r, c), id(r, c)});
  const auto edge = [&](std::string from, std::string to) {
    edges.push_back({std::string("e").append(std::to_string(edges.size())), std::move(from), std::move(to), 1});
  };
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      if (c + 1 < side) edge(id(r, c), id(r, c + 1));
      if (r + 1 < side) edge(id(r, c), id(r + 1, c));
      if (r + 1 < side && c + 1 < side && (r + c) % 2 == 0) edge(id(r, c), id(r + 1, c + 1));
    }
  }
  return Graph::create(Graph::Mode::undirected, std::move(vertices), std::move(edges));
}

struct planar_input {
  Graph::t graph;
  Planarity::embedding embedding;
};

planar_input input(int side) {
  planar_input in{grid(side), {}};
  in.embedding = *Planarity::run(in.graph).result.embedding;
  return in;
}

void UntangleFaces(benchmark::State& state) {
  const planar_input in = input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Untangle_rearrange::faces(in.graph, in.embedding));
  state.counters["vertices"] = in.graph.vertex_count();
}
BENCHMARK(UntangleFaces)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void UntangleGridLayout(benchmark::State& state) {
  const planar_input in = input(static_cast<int>(state.range(0)));
  const auto outer = Untangle_rearrange::faces(in.graph, in.embedding).front().front();
  for (auto _ : state) benchmark::DoNotOptimize(Untangle_rearrange::generate(in.graph, in.embedding, {outer}));
  state.counters["vertices"] = in.graph.vertex_count();
}
BENCHMARK(UntangleGridLayout)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
