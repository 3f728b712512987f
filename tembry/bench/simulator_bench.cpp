// Steps per second of exact sampling on a 1000-state chain whose rows have four exits.

#include <benchmark/benchmark.h>

#include "simulation/simulator.hpp"

namespace {

// Builds the run the benchmark walks: states s0 to s999, a uniform start of 1/1000 each, and seed
// 7, so every call gives the same run.
Simulator::t thousand_state_run() {
  const int n = 1000;
  std::vector<Raw_graph::node> nodes;
  std::vector<State_id::t> ids;
  for (int i = 0; i < n; ++i) {
    ids.push_back(State_id::of_string_exn("s" + std::to_string(i)));
    nodes.push_back({ids.back(), std::nullopt, false});
  }
  std::vector<Raw_graph::edge> edges;
  // Each row sums to one: over 12 the weights are 4 + 3 + 2 + 3.
  const long weights[4][2] = {{1, 3}, {1, 4}, {1, 6}, {1, 4}};
  for (int i = 0; i < n; ++i) {
    // Adding n - 1 keeps the step back from going negative: state 0 goes to 1, 999, 3 and 0.
    // Targets may coincide: state 333 reaches 334 by exits 0 and 2, told apart by edge id.
    const int targets[4] = {(i + 1) % n, (i + n - 1) % n, (i * 7 + 3) % n, i};
    for (int k = 0; k < 4; ++k) {
      auto p = Exact_rational::make_exn(weights[k][0], weights[k][1]);
      edges.push_back({"e" + std::to_string(i) + "-" + std::to_string(k), ids[i], ids[targets[k]],
                       Exact_rational::to_weight_text(p), p});
    }
  }
  auto chain = Validated_chain::create(Raw_graph::create(nodes, edges, Raw_graph::mode::directed())).value();
  std::vector<Exact_rational::t> start(n, Exact_rational::make_exn(1, n));
  return Simulator::create(chain, Distribution::create(ids, start).value(), mpz_class(7)).value();
}

void BM_AdvanceEdgeIndices(benchmark::State& state) {
  auto run = thousand_state_run();
  const long long block = 10000;
  for (auto _ : state) {
    auto r = Simulator::advance_edge_indices(run, block).value();
    // The next block continues the walk where this one ended.
    run = std::move(r.first);
    benchmark::DoNotOptimize(r.second.data());
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations() * block), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdvanceEdgeIndices);

}  // namespace

BENCHMARK_MAIN();
