// Large sparse chains through the worker, one request line each, as a user would send them:
// `analysis.analyzeChain` and `analysis.analyzeKemenyConstant` on the directed cycle of n states
// (forward 1/2, back 1/3, stay 1/6) and `analysis.analyzeHittingTimes` to one corner of the lazy
// walk on a side × side grid, and a starting distribution over every state of the cycle
// normalised against it. The line is written to a file piece by piece and `Ostrel --worker`
// answers it as a program of its own (`Program_runs`), so that the counters belong to that one
// request: its peak resident memory in MB, its processor time and its wall time in seconds (on a
// loaded machine the wall time can be several times the processor time).

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_runs.hpp"
#include "worker_request.hpp"

namespace {

using Worker_request::edge;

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

// A reference program run after the worker in each round, with its argument and input text.
struct reference_program {
  std::string program, argument, input;
};

// The request answered by the worker; with a reference, that program too, its counters named
// `<name>_*` with Ostrel's ratios to them (none when it fails, as on a machine without it).
template <class Write>
void run(benchmark::State& state, Write write_request, const reference_program* reference = nullptr,
         const std::string& name = {}) {
  Program_runs::launcher& start = Program_runs::programs();  // before any request is made
  Program_runs::input_file request, reference_input(reference ? reference->input : "");
  write_request(request, static_cast<std::size_t>(state.range(0)));
  Program_runs::usage used;
  std::optional<Program_runs::usage> yardstick;
  for (auto _ : state) {
    const auto answered = start.run(OSTREL_PROGRAM, "--worker", request.path());
    if (!answered) {
      state.SkipWithError("the worker failed");
      return;
    }
    used = *answered;
    if (reference) yardstick = start.run(reference->program, reference->argument, reference_input.path());
  }
  state.counters["peak_MB"] = used.peak_mb;
  state.counters["cpu_s"] = used.cpu_seconds;
  state.counters["wall_s"] = used.wall_seconds;
  if (!yardstick) return;
  state.counters[name + "_MB"] = yardstick->peak_mb;
  state.counters[name + "_cpu_s"] = yardstick->cpu_seconds;
  state.counters[name + "_wall_s"] = yardstick->wall_seconds;
  state.counters["memory_ratio"] = used.peak_mb / yardstick->peak_mb;
  state.counters["wall_ratio"] = used.wall_seconds / yardstick->wall_seconds;
  state.counters["cpu_ratio"] = used.cpu_seconds / yardstick->cpu_seconds;
}

// Requests refused from their sizes, each beside a request of the same argument that only reads
// it (`reading_*` counters), so that the refusal's own cost is the difference: the mixing time of
// the 2,000-state cycle at ε = 1/4 beside the cycle's invalid-probability check, and the square of
// that cycle's 2,000 × 2,000 matrix beside the extraction of its first row.
// The cycle's request (three edges a state, forward, back, stay), `more` arguments after it.
void write_cycle_operation(Program_runs::input_file& file, std::size_t n, const std::string& operation,
                           std::string_view more) {
  const auto put = [&](std::string_view piece) { file.write(piece); };
  put(Worker_request::request_head(operation));
  Worker_request::put_graph(put, n, 3 * n, [n](std::size_t k) {
    const std::size_t i = k / 3;
    switch (k % 3) {
      case 0: return edge{i, (i + 1) % n, "1/2"};
      case 1: return edge{i, (i + n - 1) % n, "1/3"};
      default: return edge{i, i, "1/6"};
    }
  });
  put(more);
  put(Worker_request::request_tail);
  put("\n");
}

void write_cycle_matrix_operation(Program_runs::input_file& file, std::size_t n, const std::string& operation,
                                  std::string_view more) {
  const auto rational = [](const char* num, const char* den) {
    return std::string(R"({"$type":"rational","numerator":")") + num + R"(","denominator":")" + den + R"("})";
  };
  const std::string zero = rational("0", "1"), half = rational("1", "2"), third = rational("1", "3"),
                    sixth = rational("1", "6");
  file.write(Worker_request::request_head(operation));
  file.write(R"({"$type":"array","items":[)");
  for (std::size_t i = 0; i < n; ++i) {
    file.write(i ? R"(,{"$type":"array","items":[)" : R"({"$type":"array","items":[)");
    for (std::size_t j = 0; j < n; ++j) {
      if (j) file.write(",");
      file.write(j == (i + 1) % n ? half : j == (i + n - 1) % n ? third : j == i ? sixth : zero);
    }
    file.write("]}");
  }
  file.write("]}");
  file.write(more);
  file.write(Worker_request::request_tail);
  file.write("\n");
}

void BM_RefusedFromSizes(benchmark::State& state) {
  Program_runs::launcher& start = Program_runs::programs();
  constexpr std::size_t n = 2000;
  Program_runs::input_file refused, reading;
  const std::string quarter = R"(,{"$type":"rational","numerator":"1","denominator":"4"})";
  if (state.range(0) == 0) {
    write_cycle_operation(refused, n, "analysis.analyzeMixingTime", quarter);
    write_cycle_operation(reading, n, "analysis.invalidProbabilityNodes", "");
  } else {
    write_cycle_matrix_operation(refused, n, "analysis.powerRationalMatrix", R"(,{"$type":"number","value":"2"})");
    write_cycle_matrix_operation(reading, n, "analysis.extractStartingDistribution", R"(,{"$type":"number","value":"0"})");
  }
  Program_runs::usage used, read;
  for (auto _ : state) {
    const auto r = start.run(OSTREL_PROGRAM, "--worker", refused.path());
    const auto b = start.run(OSTREL_PROGRAM, "--worker", reading.path());
    if (!r || !b) {
      state.SkipWithError("the worker failed");
      return;
    }
    used = *r;
    read = *b;
  }
  state.SetLabel(state.range(0) == 0 ? "mixing time, 2000-state cycle" : "power of a 2000 x 2000 matrix");
  state.counters["peak_MB"] = used.peak_mb;
  state.counters["cpu_s"] = used.cpu_seconds;
  state.counters["reading_peak_MB"] = read.peak_mb;
  state.counters["reading_cpu_s"] = read.cpu_seconds;
}

// The cycle's analysis beside SciPy's float solve of its balance equations
// (`ostrel/benchmarks/scipy-reference`, run by Debian's Python, which has python3-scipy), each a
// program of its own in the same run; `scipy_*` counters and the ratios of Ostrel's figures to
// them. A machine without SciPy shows Ostrel's counters alone.
void BM_CycleAnalyzeChain(benchmark::State& state) {
  const reference_program scipy{PYTHON_PROGRAM, SCIPY_REFERENCE_SCRIPT, std::to_string(state.range(0)) + "\n"};
  run(
      state, [](Program_runs::input_file& file, std::size_t n) { write_cycle_operation(file, n, "analysis.analyzeChain", ""); },
      &scipy, "scipy");
}

void BM_GridHittingTimes(benchmark::State& state) { run(state, write_grid_request); }

// A starting distribution over every state of the cycle, uniform, normalised against its graph:
// each entry is found among the states by its id.
void BM_CycleStartingDistribution(benchmark::State& state) {
  run(state, [](Program_runs::input_file& file, std::size_t n) {
    std::string entries = R"(,{"$type":"array","items":[)";
    const std::string mass = R"(["probability",{"$type":"rational","numerator":"1","denominator":")" + std::to_string(n) + R"("}])";
    for (std::size_t i = 0; i < n; ++i) {
      if (i) entries += ",";
      entries += R"({"$type":"object","fields":[["stateId",)" + Worker_request::text(Worker_request::state(i)) + "]," + mass + "]}";
    }
    entries += "]}";
    write_cycle_operation(file, n, "analysis.normalizeStartingDistribution", entries);
  });
}

void BM_CycleKemenyConstant(benchmark::State& state) {
  run(state, [](Program_runs::input_file& file, std::size_t n) {
    write_cycle_operation(file, n, "analysis.analyzeKemenyConstant", "");
  });
}

}  // namespace

BENCHMARK(BM_CycleAnalyzeChain)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CycleKemenyConstant)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefusedFromSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CycleStartingDistribution)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridHittingTimes)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
