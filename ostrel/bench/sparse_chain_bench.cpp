// Large sparse chains through the worker, one request line each, as a user would send them:
// `analysis.analyzeChain` on the directed cycle of n states (forward 1/2, back 1/3, stay 1/6)
// and `analysis.analyzeHittingTimes` to one corner of the lazy walk on a side × side grid. Each
// iteration runs in a child process of its own, so that the counters belong to that one request:
// the child's peak resident memory in MB and its processor time in seconds (on a loaded machine
// the wall time can be several times the latter).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "native_product/native_product_flint.hpp"
#include "worker_request.hpp"
#include "worker/ostrel.hpp"

namespace {

using Worker_request::edge;
using Worker_request::graph;
using Worker_request::request;

std::string cycle_request(std::size_t n) {
  std::vector<edge> edges;
  for (std::size_t i = 0; i < n; ++i) {
    edges.push_back({i, (i + 1) % n, "1/2"});
    edges.push_back({i, (i + n - 1) % n, "1/3"});
    edges.push_back({i, i, "1/6"});
  }
  return request("analysis.analyzeChain", {graph(n, edges)});
}

std::string grid_request(std::size_t side) {
  std::vector<edge> edges;
  for (std::size_t r = 0; r < side; ++r) {
    for (std::size_t c = 0; c < side; ++c) {
      std::vector<std::size_t> around;
      if (r > 0) around.push_back((r - 1) * side + c);
      if (r + 1 < side) around.push_back((r + 1) * side + c);
      if (c > 0) around.push_back(r * side + c - 1);
      if (c + 1 < side) around.push_back(r * side + c + 1);
      std::string move = "1/";
      move += std::to_string(2 * around.size());
      edges.push_back({r * side + c, r * side + c, "1/2"});
      for (std::size_t to : around) edges.push_back({r * side + c, to, move});
    }
  }
  return request("analysis.analyzeHittingTimes",
                 {graph(side * side, edges), Worker_request::array({Worker_request::text(Worker_request::state(0))})});
}

struct child_usage {
  double peak_mb = -1;
  double cpu_seconds = 0;
};

// Answers the line in a child process with its output discarded; the child's peak memory and
// processor time (peak −1 when it failed).
child_usage answer_in_child(const std::string& line) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(3);
    Native_product_flint::install();
    Ostrel::process_worker_line(line);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {};
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {static_cast<double>(usage.ru_maxrss) / 1024.0, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void run(benchmark::State& state, const std::string& line) {
  child_usage used;
  for (auto _ : state) {
    used = answer_in_child(line);
    if (used.peak_mb < 0) state.SkipWithError("the worker failed");
  }
  state.counters["peak_MB"] = used.peak_mb;
  state.counters["child_cpu_s"] = used.cpu_seconds;
}

void BM_CycleAnalyzeChain(benchmark::State& state) { run(state, cycle_request(static_cast<std::size_t>(state.range(0)))); }

void BM_GridHittingTimes(benchmark::State& state) { run(state, grid_request(static_cast<std::size_t>(state.range(0)))); }

}  // namespace

BENCHMARK(BM_CycleAnalyzeChain)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridHittingTimes)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
