// Cover and coalescence against their limits: cover on the lazy complete-graph walks of 10 states
// (computed) and 11 states (stopped by the pair limit) and on the lazy walk on the 5-cube (stopped by
// the pair limit); coalescence on the lazy complete-graph walks of 10 states (computed), 12 states
// (stopped by the bound on folding work) and 14 states (stopped by the configuration limit). The
// native kernel is installed as in the worker.

#include <benchmark/benchmark.h>

#include <string>

#include "analysis/coalescence.hpp"
#include "analysis/cover.hpp"
#include "chain/validated_chain.hpp"
#include "native_product/native_product_flint.hpp"

namespace {

// The walk holding 1/2 and moving to each neighbour with the same weight.
Validated_chain::t lazy_walk(std::size_t n, const std::function<bool(std::size_t, std::size_t)>& joined) {
  std::vector<Raw_graph::node> nodes;
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = "s";
    name += std::to_string(100 + i);
    nodes.push_back({State_id::of_string_exn(name), {}, false});
  }
  std::vector<Raw_graph::edge> edges;
  for (std::size_t i = 0; i < n; ++i) {
    long degree = 0;
    for (std::size_t j = 0; j < n; ++j) degree += (j != i && joined(i, j)) ? 1 : 0;
    const auto hold = Exact_rational::make_exn(1, 2), move = Exact_rational::make_exn(1, 2 * degree);
    edges.push_back({{}, nodes[i].id, nodes[i].id, Exact_rational::to_weight_text(hold), hold});
    for (std::size_t j = 0; j < n; ++j) {
      if (j != i && joined(i, j)) edges.push_back({{}, nodes[i].id, nodes[j].id, Exact_rational::to_weight_text(move), move});
    }
  }
  return Validated_chain::create(Raw_graph::create(nodes, edges, Raw_graph::mode::directed())).value();
}

Validated_chain::t complete_graph(std::size_t n) {
  return lazy_walk(n, [](std::size_t, std::size_t) { return true; });
}

Validated_chain::t hypercube(int dimension) {
  return lazy_walk(std::size_t{1} << dimension,
                   [](std::size_t i, std::size_t j) { return __builtin_popcountll(i ^ j) == 1; });
}

void BM_CoverCompleteGraph(benchmark::State& state) {
  Native_product_flint::install();
  const auto chain = complete_graph(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Cover::analyze(chain));
}

void BM_CoverHypercube32(benchmark::State& state) {
  Native_product_flint::install();
  const auto chain = hypercube(5);
  for (auto _ : state) benchmark::DoNotOptimize(Cover::analyze(chain));
}

void BM_CoalescenceCompleteGraph(benchmark::State& state) {
  Native_product_flint::install();
  const auto chain = complete_graph(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Coalescence::analyze(chain));
}

}  // namespace

BENCHMARK(BM_CoverCompleteGraph)->Arg(10)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverHypercube32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoalescenceCompleteGraph)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
