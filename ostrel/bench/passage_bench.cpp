// Expected hitting times of one target as a whole analysis (new structural context, planning,
// solve): a 200-state birth-death chain through its tridiagonal solver and through the generic
// path, and a dense 100-state chain through the generic path with the exact elimination and
// with the native kernel's solve.

#include <benchmark/benchmark.h>

#include <random>

#include "analysis/hitting.hpp"
#include "foundation/exact_backend.hpp"
#include "native_product/native_product_flint.hpp"

namespace {

Validated_chain::t chain_of(const Exact_matrix::rows& p) {
  std::vector<Raw_graph::node> nodes;
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::string id = "s";
    id += std::to_string(i);
    nodes.push_back({State_id::of_string_exn(id), {}, false});
  }
  std::vector<Raw_graph::edge> edges;
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = 0; j < p.size(); ++j) {
      if (!Exact_rational::is_zero(p[i][j])) {
        edges.push_back({{}, nodes[i].id, nodes[j].id, Exact_rational::to_weight_text(p[i][j]), p[i][j]});
      }
    }
  }
  return Validated_chain::create(Raw_graph::create(nodes, edges, Raw_graph::mode::directed())).value();
}

// Moves down with 1/3, stays with 1/6, moves up with 1/2, reflecting at both ends.
Validated_chain::t birth_death(std::size_t n) {
  Exact_matrix::rows p(n, Exact_matrix::row(n));
  for (std::size_t i = 0; i < n; ++i) {
    const auto down = Exact_rational::make_exn(1, 3), up = Exact_rational::make_exn(1, 2);
    p[i][i] = Exact_rational::make_exn(1, 6);
    if (i > 0) p[i][i - 1] = down; else p[i][i] += down;
    if (i + 1 < n) p[i][i + 1] = up; else p[i][i] += up;
  }
  return chain_of(p);
}

// Row i has weights 1..9 over their sum.
Validated_chain::t dense(std::size_t n) {
  std::mt19937_64 random(100);
  Exact_matrix::rows p(n);
  for (auto& row : p) {
    std::vector<long> w(n);
    long total = 0;
    for (auto& x : w) total += x = 1 + static_cast<long>(random() % 9);
    for (long x : w) row.push_back(Exact_rational::make_exn(x, total));
  }
  return chain_of(p);
}

// No accelerated backend: every solve is the exact elimination.
void exact_only() {
  Exact_backend::register_backend({[](auto&&...) { return std::optional<Exact_backend::vector>{}; },
                                   [](auto&&...) { return std::optional<Exact_backend::vector>{}; },
                                   [](auto&&...) { return std::optional<Exact_backend::proven_matrix>{}; }});
}

void hitting(benchmark::State& state, const Validated_chain::t& chain, Query_planner::mode m) {
  for (auto _ : state) {
    auto run = Hitting::analyze_dispatch_with_context(m, Structural_context::create(chain), {0});
    benchmark::DoNotOptimize(run);
  }
}

void BM_HittingBirthDeathDedicated(benchmark::State& state) {
  exact_only();
  hitting(state, birth_death(200), Query_planner::mode::Automatic);
}

void BM_HittingBirthDeathGeneric(benchmark::State& state) {
  exact_only();
  hitting(state, birth_death(200), Query_planner::mode::Forced_generic);
}

void BM_HittingDenseExact(benchmark::State& state) {
  exact_only();
  hitting(state, dense(100), Query_planner::mode::Automatic);
}

void BM_HittingDenseNative(benchmark::State& state) {
  Native_product_flint::install();
  hitting(state, dense(100), Query_planner::mode::Automatic);
}

}  // namespace

BENCHMARK(BM_HittingBirthDeathDedicated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HittingBirthDeathGeneric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HittingDenseExact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HittingDenseNative)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
