// Dense chains through the engine against FLINT alone. A seeded chain of n states whose every
// entry is a small nonzero fraction (row i: weights 1 to 9 over their sum) goes as one request
// line to `Ostrel --worker`, and as its bare matrix to the FLINT-only reference
// (`ostrel/benchmarks/flint-reference`), which reads it and solves the balance equations with
// one `fmpq_mat_solve`. Both run as programs of their own, back to back, a few rounds; the
// counters are each one's best processor time and peak resident memory and the ratios of
// Ostrel's to the reference's, which stay meaningful on a loaded machine where wall times do not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "program_runs.hpp"
#include "worker_request.hpp"

namespace {

constexpr int rounds = 3;

struct dense_chain {
  std::string request_line;  // for the worker
  std::string matrix_text;   // for the reference: n, then the n² fractions row by row
};

dense_chain make_chain(std::size_t n, const std::string& operation) {
  std::mt19937_64 random(20261218 + n);
  std::vector<Worker_request::edge> edges;
  std::string matrix = std::to_string(n) + "\n";
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<long> w(n);
    long total = 0;
    for (auto& x : w) total += x = 1 + static_cast<long>(random() % 9);
    for (std::size_t j = 0; j < n; ++j) {
      const long g = std::gcd(w[j], total);
      const std::string fraction = std::to_string(w[j] / g) + "/" + std::to_string(total / g);
      edges.push_back({i, j, fraction});
      matrix += fraction;
      matrix += j + 1 < n ? ' ' : '\n';
    }
  }
  std::vector<std::string> arguments{Worker_request::graph(n, edges)};
  if (operation == "analysis.analyzeHittingTimes") {
    arguments.push_back(Worker_request::array({Worker_request::text(Worker_request::state(0))}));
  }
  return {Worker_request::request(operation, arguments) + "\n", matrix};
}

using Program_runs::usage;

void keep_best(usage& best, const usage& u) {
  best.cpu_seconds = std::min(best.cpu_seconds, u.cpu_seconds);
  best.peak_mb = std::min(best.peak_mb, u.peak_mb);
}

void compare(benchmark::State& state, const std::string& operation) {
  Program_runs::launcher& start = Program_runs::programs();  // before the chain's texts fill this process
  const dense_chain chain = make_chain(static_cast<std::size_t>(state.range(0)), operation);
  const Program_runs::input_file request(chain.request_line), matrix(chain.matrix_text);
  usage ostrel, reference;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const auto o = start.run(OSTREL_PROGRAM, "--worker", request.path());
      const auto r = start.run(FLINT_REFERENCE_PROGRAM, "", matrix.path());
      if (!o || !r) {
        state.SkipWithError(o ? "the reference failed" : "the worker failed");
        return;
      }
      keep_best(ostrel, *o);
      keep_best(reference, *r);
    }
  }
  state.counters["ostrel_cpu_s"] = ostrel.cpu_seconds;
  state.counters["flint_cpu_s"] = reference.cpu_seconds;
  state.counters["cpu_ratio"] = ostrel.cpu_seconds / reference.cpu_seconds;
  state.counters["ostrel_MB"] = ostrel.peak_mb;
  state.counters["flint_MB"] = reference.peak_mb;
  state.counters["memory_ratio"] = ostrel.peak_mb / reference.peak_mb;
}

void BM_DenseAnalyzeChain(benchmark::State& state) { compare(state, "analysis.analyzeChain"); }

void BM_DenseHittingTimes(benchmark::State& state) { compare(state, "analysis.analyzeHittingTimes"); }

}  // namespace

BENCHMARK(BM_DenseAnalyzeChain)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DenseHittingTimes)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
