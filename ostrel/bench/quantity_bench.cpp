// Chain quantities: the conductance cut enumeration near its state limit, the Kemeny constant
// with exact solves and through the native kernel, and the mixing-time search.

#include <benchmark/benchmark.h>

#include <random>

#include "analysis/conductance.hpp"
#include "analysis/kemeny.hpp"
#include "analysis/mixing.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_backend.hpp"
#include "native_product/native_product_flint.hpp"

namespace {

// An irreducible chain of no recognised family: each state moves around a cycle and to two
// random states, with weights 1..9 over their sum.
Validated_chain::t random_chain(std::size_t n, unsigned seed) {
  // The exact and native variants of a quantity pass the same seed, so at equal n they analyse the
  // same chain.
  std::mt19937_64 random(seed);
  std::vector<Raw_graph::node> nodes;
  // Counting from 100 keeps the ids equally long at the sizes used here, so their text order
  // matches their index order; plain numbers would put s10 before s2.
  for (std::size_t i = 0; i < n; ++i) nodes.push_back({State_id::of_string_exn("s" + std::to_string(100 + i)), {}, false});
  std::vector<Raw_graph::edge> edges;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<long> weight(n, 0);
    // The step to the next state always has positive weight, so every state can reach every other
    // around the cycle. This alone makes the chain irreducible.
    weight[(i + 1) % n] += 1 + static_cast<long>(random() % 9);
    // Targets may repeat, match the cycle neighbour or be i itself. Adding merges such weights: 4
    // on the cycle and 3 twice on one other state give 4/10 and 6/10, so a row has one to three
    // edges.
    for (int k = 0; k < 2; ++k) weight[random() % n] += 1 + static_cast<long>(random() % 9);
    long total = 0;
    for (long w : weight) total += w;
    for (std::size_t j = 0; j < n; ++j) {
      if (weight[j] == 0) continue;
      auto p = Exact_rational::make_exn(weight[j], total);
      edges.push_back({{}, nodes[i].id, nodes[j].id, Exact_rational::to_weight_text(p), p});
    }
  }
  return Validated_chain::create(Raw_graph::create(nodes, edges, Raw_graph::mode::directed())).value();
}

// Every exact operation computed by the exact core itself.
void use_exact_core() {
  // An empty optional declines the operation, leaving it to the exact core.
  Exact_backend::register_backend({[](auto, const auto&, const auto&) { return std::optional<Exact_backend::vector>(); },
                                   [](const auto&, auto) { return std::optional<Exact_backend::vector>(); },
                                   [](const auto&, const auto&, const auto&) {
                                     return std::optional<Exact_backend::proven_matrix>();
                                   }});
  // Mixing holds a separate accelerator registration, which the backend registration above does
  // not cover.
  Mixing::register_generic_accelerator({});
}

void BM_ConductanceEnumeration(benchmark::State& state) {
  const auto chain = random_chain(static_cast<std::size_t>(state.range(0)), 11);
  for (auto _ : state) {
    // A new structural context in each iteration keeps results held in one from serving the next,
    // so its construction is part of the time.
    auto out = Conductance::analyze_with_context(Structural_context::create(chain), {},
                                                 Query_planner::mode::Forced_generic);
    benchmark::DoNotOptimize(out);
  }
}

void BM_KemenyExact(benchmark::State& state) {
  // Registrations outlast a benchmark within the process, so the core is chosen here again,
  // whatever ran before.
  use_exact_core();
  const auto chain = random_chain(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(Kemeny::analyze_dispatch_with_context(Structural_context::create(chain)));
}

void BM_KemenyNative(benchmark::State& state) {
  Native_product_flint::install();
  const auto chain = random_chain(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(Kemeny::analyze_dispatch_with_context(Structural_context::create(chain)));
}

void BM_MixingTimeNative(benchmark::State& state) {
  Native_product_flint::install();
  const auto chain = random_chain(static_cast<std::size_t>(state.range(0)), 3);
  // The threshold is an exact 1/4 in both mixing benchmarks, so they search for the same time.
  const auto epsilon = Exact_rational::make_exn(1, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Mixing::time_dispatch_with_context(Structural_context::create(chain), epsilon));
  }
}

void BM_MixingTimeExact(benchmark::State& state) {
  use_exact_core();
  const auto chain = random_chain(static_cast<std::size_t>(state.range(0)), 3);
  const auto epsilon = Exact_rational::make_exn(1, 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Mixing::time_dispatch_with_context(Structural_context::create(chain), epsilon));
  }
}

}  // namespace

// Splits of n states into two nonempty sides number 2^(n−1) − 1: 2,047, 16,383 and 131,071 here,
// about eight times more at each step.
BENCHMARK(BM_ConductanceEnumeration)->Arg(12)->Arg(15)->Arg(18)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KemenyExact)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KemenyNative)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixingTimeExact)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixingTimeNative)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
