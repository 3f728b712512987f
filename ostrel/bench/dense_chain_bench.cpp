// Dense chains through the engine against FLINT alone. A seeded chain of n states whose every
// entry is a small nonzero fraction (row i: weights 1 to 9 over their sum) goes as one request
// line to `Ostrel --worker`, and as its bare matrix to the FLINT-only reference
// (`ostrel/benchmarks/flint-reference`), which reads it and solves the balance equations with
// one `fmpq_mat_solve`. Both run as programs of their own, back to back, a few rounds; the
// counters are each one's best processor time and peak resident memory and the ratios of
// Ostrel's to the reference's, which stay meaningful on a loaded machine where wall times do not.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// A file that holds `contents` while it lives.
class input_file {
 public:
  explicit input_file(const std::string& contents) {
    char name[] = "/tmp/ostrel-dense-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    for (std::size_t at = 0; at < contents.size();) {
      const ssize_t written = write(fd, contents.data() + at, contents.size() - at);
      if (written <= 0) std::abort();
      at += static_cast<std::size_t>(written);
    }
    close(fd);
  }
  ~input_file() { unlink(path_.c_str()); }
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct usage {
  double cpu_seconds = std::numeric_limits<double>::infinity();
  double peak_mb = std::numeric_limits<double>::infinity();
};

// Runs the program with the file as its standard input and its output discarded; nothing when
// it fails.
std::optional<usage> run_program(const std::string& program, const std::string& argument, const std::string& input) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(3);
    if (argument.empty()) execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    else execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  int status = 0;
  rusage used{};
  if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return usage{seconds(used.ru_utime) + seconds(used.ru_stime), static_cast<double>(used.ru_maxrss) / 1024.0};
}

// A child's peak memory counts the pages it shares with its parent before `exec`, so programs
// are started by a launcher forked while this process is still small: it reads "program
// argument input" lines and answers "cpu peak" lines, or "failed".
class launcher {
 public:
  launcher() {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) std::abort();
    if (fork() == 0) {
      close(to[1]);
      close(from[0]);
      FILE* in = fdopen(to[0], "r");
      FILE* out = fdopen(from[1], "w");
      char program[4096], argument[64], input[4096];
      while (std::fscanf(in, "%4095s %63s %4095s", program, argument, input) == 3) {
        const auto used = run_program(program, std::string(argument) == "-" ? "" : argument, input);
        if (used) std::fprintf(out, "%.6f %.3f\n", used->cpu_seconds, used->peak_mb);
        else std::fprintf(out, "failed\n");
        std::fflush(out);
      }
      _exit(0);
    }
    close(to[0]);
    close(from[1]);
    to_ = fdopen(to[1], "w");
    from_ = fdopen(from[0], "r");
  }

  std::optional<usage> run(const std::string& program, const std::string& argument, const std::string& input) {
    std::fprintf(to_, "%s %s %s\n", program.c_str(), argument.empty() ? "-" : argument.c_str(), input.c_str());
    std::fflush(to_);
    usage u;
    if (std::fscanf(from_, "%lf %lf", &u.cpu_seconds, &u.peak_mb) != 2) {
      char word[16];
      if (std::fscanf(from_, "%15s", word) != 1) std::abort();
      return std::nullopt;
    }
    return u;
  }

 private:
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

launcher& programs() {
  static launcher instance;
  return instance;
}

void keep_best(usage& best, const usage& u) {
  best.cpu_seconds = std::min(best.cpu_seconds, u.cpu_seconds);
  best.peak_mb = std::min(best.peak_mb, u.peak_mb);
}

void compare(benchmark::State& state, const std::string& operation) {
  launcher& start = programs();  // before the chain's texts fill this process
  const dense_chain chain = make_chain(static_cast<std::size_t>(state.range(0)), operation);
  const input_file request(chain.request_line), matrix(chain.matrix_text);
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
