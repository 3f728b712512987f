// Throughput of the graph model, properties and the single-source searches on large graphs,
// from the request document to the encoded answer.
#include <benchmark/benchmark.h>

#include <string>

#include "graph.hpp"
#include "properties.hpp"
#include "search/bfs.hpp"
#include "shortest_path/bellman_ford.hpp"
#include "shortest_path/dijkstra.hpp"
#include "shortest_path/floyd_warshall.hpp"

namespace {

using namespace Vannic;

// A side × side grid, directed both ways, with fractional weights.
std::string grid(int side) {
  std::string nodes, edges;
  auto append_id = [&](std::string& out, int r, int c) {
    out.append("v").append(std::to_string(r * side + c));
  };
  int e = 0;
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      nodes.append(nodes.empty() ? "" : ",").append(R"({"id":")");
      append_id(nodes, r, c);
      nodes.append(R"(","name":")");
      append_id(nodes, r, c);
      nodes.append("\"}");
      auto edge = [&](int r2, int c2) {
        edges.append(edges.empty() ? "" : ",").append(R"({"id":"e)").append(std::to_string(e++)).append(R"(","from":")");
        append_id(edges, r, c);
        edges.append(R"(","to":")");
        append_id(edges, r2, c2);
        edges.append(R"(","weight":")")
            .append(std::to_string(1 + (r * 7 + c * 3) % 5))
            .append("/")
            .append(std::to_string(2 + (r + c) % 3))
            .append("\"}");
      };
      if (c + 1 < side) edge(r, c + 1);
      if (r + 1 < side) edge(r + 1, c);
      if (c > 0) edge(r, c - 1);
      if (r > 0) edge(r - 1, c);
    }
  }
  return std::string(R"({"mode":"directed","nodes":[)").append(nodes).append(R"(],"edges":[)").append(edges).append("]}");
}

Json::Document document(int side) {
  Json::Document d;
  d.Parse(grid(side).c_str());
  return d;
}

void GraphOfJson(benchmark::State& state) {
  Json::Document d = document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Graph::of_json(d));
}
BENCHMARK(GraphOfJson)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void PropertiesAnalyze(benchmark::State& state) {
  Graph::t g = Graph::of_json(document(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Properties::analyze(g));
}
BENCHMARK(PropertiesAnalyze)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

template <class Run, class Encode>
void run_and_encode(benchmark::State& state, Run&& run, Encode&& encode) {
  Graph::t g = Graph::of_json(document(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Json::Document out;
    auto r = run(g);
    benchmark::DoNotOptimize(encode(r, out.GetAllocator()));
  }
}

void BfsTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Bfs::run(g, "v0", std::nullopt); }, Bfs::to_json);
}
BENCHMARK(BfsTraversal)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void DijkstraTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Dijkstra::run(g, "v0", std::nullopt); }, Dijkstra::to_json);
}
BENCHMARK(DijkstraTraversal)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BellmanFordTraversal(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Bellman_ford::run(g, "v0", std::nullopt); }, Bellman_ford::to_json);
}
BENCHMARK(BellmanFordTraversal)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// 8 × 8 is the largest graph the operation accepts.
void FloydWarshallAllPairs(benchmark::State& state) {
  run_and_encode(state, [](const Graph::t& g) { return Floyd_warshall::run(g); }, Floyd_warshall::to_json);
}
BENCHMARK(FloydWarshallAllPairs)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
