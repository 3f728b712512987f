#pragma once
// Programs run by the benchmarks as users run them: each reads a file as its standard input,
// its output discarded, and is measured alone (processor time, wall time and peak resident
// memory of that one process). Each runs under a 6 GB address-space limit, so that a benchmark
// that outgrows its expectations fails instead of exhausting a shared machine.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Program_runs {

inline constexpr rlim_t address_space_limit = rlim_t{6} << 30;

// A temporary file that holds what is written to it while it lives.
class input_file {
 public:
  input_file() {
    char name[] = "/tmp/ostrel-bench-XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ < 0) std::abort();
    path_ = name;
  }
  explicit input_file(std::string_view contents) : input_file() { write(contents); }
  ~input_file() {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  void write(std::string_view piece) {
    for (std::size_t at = 0; at < piece.size();) {
      const ssize_t written = ::write(fd_, piece.data() + at, piece.size() - at);
      if (written <= 0) std::abort();
      at += static_cast<std::size_t>(written);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

struct usage {
  double cpu_seconds = std::numeric_limits<double>::infinity();
  double wall_seconds = std::numeric_limits<double>::infinity();
  double peak_mb = std::numeric_limits<double>::infinity();
};

// Runs the program with the file as its standard input and its output discarded; nothing when
// it fails.
inline std::optional<usage> run_program(const std::string& program, const std::string& argument,
                                        const std::string& input) {
  std::fflush(stdout);
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{address_space_limit, address_space_limit};
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (setrlimit(RLIMIT_AS, &limit) != 0 || in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(3);
    if (argument.empty()) execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    else execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  int status = 0;
  rusage used{};
  if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return usage{seconds(used.ru_utime) + seconds(used.ru_stime), wall.count(), static_cast<double>(used.ru_maxrss) / 1024.0};
}

// A child's peak memory counts the pages it shares with its parent before `exec`, so programs
// are started by a launcher forked while the benchmark is still small: it reads "program
// argument input" lines and answers "cpu wall peak" lines, or "failed".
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
      char program[4096], argument[4096], input[4096];
      while (std::fscanf(in, "%4095s %4095s %4095s", program, argument, input) == 3) {
        const auto used = run_program(program, std::string(argument) == "-" ? "" : argument, input);
        if (used) std::fprintf(out, "%.6f %.6f %.3f\n", used->cpu_seconds, used->wall_seconds, used->peak_mb);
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
    if (std::fscanf(from_, "%lf %lf %lf", &u.cpu_seconds, &u.wall_seconds, &u.peak_mb) != 3) {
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

// The one launcher of a benchmark program, made at its first use: call it before building large
// inputs.
inline launcher& programs() {
  static launcher instance;
  return instance;
}

}  // namespace Program_runs
