// Large sparse chains through the worker, one request line each, as a user would send them:
// `analysis.analyzeChain` on the directed cycle of n states (forward 1/2, back 1/3, stay 1/6)
// and `analysis.analyzeHittingTimes` to one corner of the lazy walk on a side × side grid. The
// line is written to a file piece by piece and `Ostrel --worker` answers it as a program of its
// own (`Program_runs`), so that the counters belong to that one request: its peak resident
// memory in MB, its processor time and its wall time in seconds (on a loaded machine the wall
// time can be several times the processor time).

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "program_runs.hpp"
#include "worker_request.hpp"

namespace {

using Worker_request::edge;

// The cycle's request: three edges a state, forward, back, stay.
void write_cycle_request(Program_runs::input_file& file, std::size_t n) {
  const auto put = [&](std::string_view piece) { file.write(piece); };
  put(Worker_request::request_head("analysis.analyzeChain"));
  Worker_request::put_graph(put, n, 3 * n, [n](std::size_t k) {
    const std::size_t i = k / 3;
    switch (k % 3) {
      case 0: return edge{i, (i + 1) % n, "1/2"};
      case 1: return edge{i, (i + n - 1) % n, "1/3"};
      default: return edge{i, i, "1/6"};
    }
  });
  put(Worker_request::request_tail);
  put("\n");
}

void write_grid_request(Program_runs::input_file& file, std::size_t side) {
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
  file.write(Worker_request::request(
      "analysis.analyzeHittingTimes",
      {Worker_request::graph(side * side, edges), Worker_request::array({Worker_request::text(Worker_request::state(0))})}));
  file.write("\n");
}

template <class Write>
void run(benchmark::State& state, Write write_request) {
  Program_runs::launcher& start = Program_runs::programs();  // before any request is made
  Program_runs::input_file request;
  write_request(request, static_cast<std::size_t>(state.range(0)));
  Program_runs::usage used;
  for (auto _ : state) {
    const auto answered = start.run(OSTREL_PROGRAM, "--worker", request.path());
    if (!answered) {
      state.SkipWithError("the worker failed");
      return;
    }
    used = *answered;
  }
  state.counters["peak_MB"] = used.peak_mb;
  state.counters["cpu_s"] = used.cpu_seconds;
  state.counters["wall_s"] = used.wall_seconds;
}

void BM_CycleAnalyzeChain(benchmark::State& state) { run(state, write_cycle_request); }

void BM_GridHittingTimes(benchmark::State& state) { run(state, write_grid_request); }

}  // namespace

BENCHMARK(BM_CycleAnalyzeChain)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_GridHittingTimes)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
