// Tembry as the application drives it: `Tembry --worker` a program of its own, spoken to over
// pipes, one request line at a time. Beside its walks, in the same run, the plain loop of
// `tembry/benchmarks/plain-walk-reference` (the same generator, one exact integer alias table a
// state) walks the same chain as far. Counters: steps a second of the request as the caller
// waits for it, the program's processor time and peak resident memory, and the ratios.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "simulation/simulator.hpp"
#include "worker_session.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

std::string text(const std::string& s) { return R"({"$type":"string","value":")" + s + R"("})"; }
std::string rational(const char* n, const char* d) {
  return std::string(R"({"$type":"rational","numerator":")") + n + R"(","denominator":")" + d + R"("})";
}

std::string request(const std::string& id, const std::string& operation, const std::string& arguments) {
  return R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"execute","requestId":")" + id +
         R"(","operation":")" + operation + R"(","arguments":[)" + arguments + "]}\n";
}

std::string advance(const std::string& id, const std::string& operation, long long steps) {
  return request(id, operation, text("simulation-run-1") + R"(,{"$type":"number","value":")" + std::to_string(steps) + R"("})");
}

// The create line of a chain of n states "s0", "s1", …: `exits(i, put)` calls put(k, target,
// probability) for each exit of state i; the walk starts from a point mass on s0, or uniformly.
template <class Exits>
std::string create_line(long n, bool uniform_start, Exits&& exits) {
  std::string out = R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"execute","requestId":"create",)"
                    R"("operation":"simulation.create","arguments":[{"$type":"object","fields":[["stateIds",)"
                    R"({"$type":"array","items":[)";
  for (long i = 0; i < n; ++i) (out += i ? "," : "") += text("s" + std::to_string(i));
  out += R"(]}],["transitions",{"$type":"array","items":[)";
  bool first = true;
  for (long i = 0; i < n; ++i)
    exits(i, [&](int k, long target, const std::string& probability) {
      out += first ? "" : ",";
      first = false;
      out += R"({"$type":"object","fields":[["edgeId",)" + text("e" + std::to_string(i) + "-" + std::to_string(k)) +
             R"(],["fromStateId",)" + text("s" + std::to_string(i)) + R"(],["toStateId",)" +
             text("s" + std::to_string(target)) + R"(],["probability",)" + probability + "]]}";
    });
  out += R"(]}],["startingDistribution",{"$type":"array","items":[)";
  const std::string share = rational("1", std::to_string(n).c_str());
  for (long i = 0; i < n; ++i) {
    out += i ? "," : "";
    out += R"({"$type":"object","fields":[["stateId",)" + text("s" + std::to_string(i)) + R"(],["probability",)" +
           (uniform_start ? share : rational(i == 0 ? "1" : "0", "1")) + "]]}";
  }
  out += R"(]}],["seed",{"$type":"bigint","value":"7"}]]}]})";
  return out + "\n";
}

// The simulator benchmark's chain: 1000 states, four exits each (1/3, 1/4, 1/6, 1/4).
const std::string& thousand_state_line() {
  static const std::string line = create_line(1000, true, [](long i, auto&& put) {
    const long n = 1000;
    put(0, (i + 1) % n, rational("1", "3"));
    put(1, (i + n - 1) % n, rational("1", "4"));
    put(2, (i * 7 + 3) % n, rational("1", "6"));
    put(3, i, rational("1", "4"));
  });
  return line;
}

// The directed cycle: forward 1/2, back 1/3, stay 1/6.
std::string cycle_line(long n) {
  return create_line(n, false, [n](long i, auto&& put) {
    put(0, (i + 1) % n, rational("1", "2"));
    put(1, (i + n - 1) % n, rational("1", "3"));
    put(2, i, rational("1", "6"));
  });
}

Worker_session::t worker() { return Worker_session::t({TEMBRY_PROGRAM, "--worker"}); }

bool returned(const std::string& response) { return response.find(R"("outcome":{"kind":"returned")") != std::string::npos; }

constexpr long long walk_steps = 1LL << 24;

// One advance of 2^24 steps on the 1000-state chain, beside the plain loop walking as far.
void compare_advance(benchmark::State& state, const std::string& operation, bool keep_edges) {
  double seconds = 0, reference_seconds = 0;
  Worker_session::usage used, reference_used;
  for (auto _ : state) {
    Worker_session::t tembry = worker();
    tembry.send(thousand_state_line());
    if (!returned(tembry.read_response())) return state.SkipWithError("create failed");
    const auto started = clock_type::now();
    tembry.send(advance("walk", operation, walk_steps));
    const std::string response = tembry.read_response();
    seconds = Worker_session::seconds_since(started);
    if (!returned(response)) return state.SkipWithError("the advance failed");
    used = tembry.used();

    std::vector<std::string> argv{PLAIN_WALK_REFERENCE_PROGRAM, std::to_string(walk_steps)};
    if (keep_edges) argv.push_back("edges");
    Worker_session::t reference(argv);
    const std::string line = reference.read_line();
    long long steps = 0;
    unsigned long long checksum = 0;
    if (std::sscanf(line.c_str(), "%lld %llu %lf", &steps, &checksum, &reference_seconds) != 3)
      return state.SkipWithError("the reference failed");
    reference_used = reference.used();
  }
  state.counters["tembry_Msteps/s"] = static_cast<double>(walk_steps) / seconds / 1e6;
  state.counters["reference_Msteps/s"] = static_cast<double>(walk_steps) / reference_seconds / 1e6;
  state.counters["time_ratio"] = seconds / reference_seconds;
  state.counters["tembry_cpu_s"] = used.cpu_seconds;
  state.counters["tembry_MB"] = used.peak_mb;
  state.counters["reference_MB"] = reference_used.peak_mb;
}

void BM_WorkerAdvanceWithoutEvents(benchmark::State& state) {
  compare_advance(state, "simulation.advanceWithoutEvents", false);
}
void BM_WorkerAdvanceEdgeIndices(benchmark::State& state) {
  compare_advance(state, "simulation.advanceEdgeIndices", true);
}

// A cancel sent 100 ms into an endless advance: how long until the answer comes back.
void BM_WorkerCancel(benchmark::State& state) {
  double latency = 0;
  for (auto _ : state) {
    Worker_session::t tembry = worker();
    tembry.send(thousand_state_line());
    tembry.read_response();
    tembry.send(advance("endless", "simulation.advanceWithoutEvents", 1LL << 52));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto sent = clock_type::now();
    tembry.send(R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"cancel","requestId":"endless",)"
                R"("operation":"simulation.advanceWithoutEvents"})"
                "\n");
    const std::string response = tembry.read_response();
    latency = Worker_session::seconds_since(sent);
    if (response.find(R"("cancelled":true)") == std::string::npos) return state.SkipWithError("not cancelled");
  }
  state.counters["cancel_ms"] = latency * 1e3;
}

// The longest advance that answers its transitions, 2^20 steps on the 1000-state chain: how long
// until the answer begins and until it ends, the answer's size and the program's peak memory.
void BM_WorkerAdvanceEvents(benchmark::State& state) {
  double first_byte = 0, seconds = 0;
  std::size_t answer = 0;
  Worker_session::usage used;
  for (auto _ : state) {
    Worker_session::t tembry = worker();
    tembry.send(thousand_state_line());
    if (!returned(tembry.read_response())) return state.SkipWithError("create failed");
    const auto started = clock_type::now();
    tembry.send(advance("walk", "simulation.advance", 1LL << 20));
    tembry.wait_for_output();
    first_byte = Worker_session::seconds_since(started);
    const std::string response = tembry.read_response();
    seconds = Worker_session::seconds_since(started);
    if (!returned(response)) return state.SkipWithError("the advance failed");
    answer = tembry.line_bytes();
    used = tembry.used();
  }
  state.counters["first_byte_s"] = first_byte;
  state.counters["answer_s"] = seconds;
  state.counters["answer_MB"] = static_cast<double>(answer) / 1e6;
  state.counters["tembry_MB"] = used.peak_mb;
}

// The cycle of n states created through the worker, then advanced in blocks of 10,000 steps.
void BM_WorkerCycle(benchmark::State& state) {
  const long n = state.range(0);
  const int blocks = 20;
  double create_seconds = 0, block_seconds = 0;
  Worker_session::usage used;
  for (auto _ : state) {
    Worker_session::t tembry = worker();
    const std::string line = cycle_line(n);
    const auto started = clock_type::now();
    tembry.send(line);
    if (!returned(tembry.read_response())) return state.SkipWithError("create failed");
    create_seconds = Worker_session::seconds_since(started);
    const auto advancing = clock_type::now();
    for (int b = 0; b < blocks; ++b) {
      tembry.send(advance("block", "simulation.advanceEdgeIndices", 10000));
      if (!returned(tembry.read_response())) return state.SkipWithError("an advance failed");
    }
    block_seconds = Worker_session::seconds_since(advancing) / blocks;
    used = tembry.used();
    state.counters["line_MB"] = static_cast<double>(line.size()) / (1 << 20);
  }
  state.counters["create_s"] = create_seconds;
  state.counters["block_ms"] = block_seconds * 1e3;
  state.counters["tembry_MB"] = used.peak_mb;
}

// The same cycle's run created by the simulator library itself, in a process of its own, then
// advanced as a value in blocks of 10,000 steps.
void BM_LibraryCycleCreate(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    int report[2];
    if (pipe(report) != 0) return state.SkipWithError("pipe");
    const pid_t child = fork();
    if (child == 0) {
      // The graph made as a reader makes it, edge by edge into its compact form.
      std::vector<Raw_graph::node> nodes;
      std::vector<State_id::t> ids;
      for (long i = 0; i < n; ++i) {
        ids.push_back(State_id::of_string_exn("s" + std::to_string(i)));
        nodes.push_back({ids.back(), std::nullopt, false});
      }
      Raw_graph::builder graph(std::move(nodes), Raw_graph::mode::directed(), static_cast<std::size_t>(3 * n));
      const auto half = Exact_rational::make_exn(1, 2), third = Exact_rational::make_exn(1, 3),
                 sixth = Exact_rational::make_exn(1, 6);
      for (long i = 0; i < n; ++i) {
        const std::string e = "e" + std::to_string(i) + "-";
        graph.add(e + "0", i, (i + 1) % n, "1/2", half);
        graph.add(e + "1", i, (i + n - 1) % n, "1/3", third);
        graph.add(e + "2", i, i, "1/6", sixth);
      }
      Raw_graph::t raw = std::move(graph).finish();
      std::vector<Exact_rational::t> start(n, Exact_rational::zero());
      start[0] = Exact_rational::one();
      const Worker_session::usage before = Worker_session::t::self();
      const auto started = clock_type::now();
      auto chain = Validated_chain::create(std::move(raw));
      const double validated = Worker_session::seconds_since(started);
      const Worker_session::usage checked = Worker_session::t::self();
      auto run = Simulator::create(chain.value(), Distribution::create(ids, start).value(), mpz_class(7));
      const double created = Worker_session::seconds_since(started) - validated;
      const Worker_session::usage after = Worker_session::t::self();
      // Then advanced as a value, a block at a time, each block a new run.
      double block = 0;
      if (run) {
        Simulator::t walked = run.value();
        const int blocks = 100;
        const auto advancing = clock_type::now();
        for (int b = 0; b < blocks; ++b) walked = Simulator::advance_edge_indices(walked, 10000).value().first;
        block = Worker_session::seconds_since(advancing) / blocks;
      }
      char line[192];
      const int length = std::snprintf(line, sizeof line, "%d %f %f %f %f %f %f", run ? 1 : 0, validated, created,
                                       before.peak_mb, checked.peak_mb, after.peak_mb, block);
      if (write(report[1], line, static_cast<std::size_t>(length)) != length) _exit(1);
      _exit(0);
    }
    close(report[1]);
    char line[192] = {};
    const ssize_t got = read(report[0], line, sizeof line - 1);
    close(report[0]);
    waitpid(child, nullptr, 0);
    int ok = 0;
    double validated = 0, created = 0, before = 0, checked = 0, after = 0, block = 0;
    if (got <= 0 ||
        std::sscanf(line, "%d %lf %lf %lf %lf %lf %lf", &ok, &validated, &created, &before, &checked, &after, &block) != 7 ||
        !ok)
      return state.SkipWithError("the library create failed");
    state.counters["validate_s"] = validated;
    state.counters["create_s"] = created;
    state.counters["graph_MB"] = before;
    state.counters["validated_MB"] = checked;
    state.counters["peak_MB"] = after;
    state.counters["block_ms"] = block * 1e3;
  }
}

}  // namespace

BENCHMARK(BM_LibraryCycleCreate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerAdvanceWithoutEvents)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerAdvanceEdgeIndices)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerCancel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerAdvanceEvents)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerCycle)->Arg(10000)->Arg(70000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
