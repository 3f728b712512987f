#pragma once
// A program spoken to over pipes as the application speaks to the engine: request lines written,
// answers read line by line, its standard input held open until the session ends (an engine
// whose input ends cancels what it runs). Its processor time and peak resident memory are read
// from /proc while it lives, which counts only what the program itself touched.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace Worker_session {

struct usage {
  double cpu_seconds = 0;
  double peak_mb = 0;
};

class t {
 public:
  explicit t(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~t() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    close(output_);
  }
  t(const t&) = delete;
  t& operator=(const t&) = delete;

  void send(std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = write(input_, text.data(), text.size());
      if (n <= 0) std::abort();
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The next line the program writes, without its line feed: at most its first 64 KiB, the
  // rest read and let go, so that the reader costs the program as little as a pipe can.
  std::string read_line() {
    std::string line;
    line_bytes_ = 0;
    for (;;) {
      if (at_ == end_) {
        const ssize_t n = read(output_, chunk_.data(), chunk_.size());
        if (n <= 0) return line;
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      const char* begin = chunk_.data() + at_;
      const void* newline = std::memchr(begin, '\n', end_ - at_);
      const std::size_t length = newline ? static_cast<const char*>(newline) - begin : end_ - at_;
      if (line.size() < kept_prefix) line.append(begin, std::min(length, kept_prefix - line.size()));
      line_bytes_ += length;
      at_ += length;
      if (newline) {
        ++at_;
        return line;
      }
    }
  }

  // The whole length of the last line read, of which `read_line` keeps only the start.
  std::size_t line_bytes() const { return line_bytes_; }

  // Waits until the program has written something not yet read.
  void wait_for_output() {
    if (at_ != end_) return;
    pollfd ready{output_, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
  }

  // Lines up to and including the next response (progress lines come before it).
  std::string read_response() {
    for (;;) {
      std::string line = read_line();
      if (line.empty() || line.find(R"("kind":"response")") != std::string::npos) return line;
    }
  }

  usage used() const { return usage_of(std::to_string(pid_)); }
  static usage self() { return usage_of("self"); }

  // Processor time and peak resident memory of /proc/<process>.
  static usage usage_of(const std::string& process) {
    usage u;
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) u.peak_mb = std::stod(line.substr(6)) / 1024.0;
    std::ifstream stat("/proc/" + process + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 of the line: user and system time in clock ticks.
    for (int i = 3; fields >> field && i <= 15; ++i)
      if (i >= 14) ticks += std::stod(field);
    u.cpu_seconds = ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    return u;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  static constexpr std::size_t kept_prefix = 1 << 16;
  std::vector<char> chunk_ = std::vector<char>(1 << 20);
  std::size_t at_ = 0, end_ = 0;
  std::size_t line_bytes_ = 0;
};

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace Worker_session
