/*
 * Writes requests as JSON text and runs the program as a child process that tests talk to line by
 * line. The value builders nest by plain string joining, so the text from one is an item for the
 * next, and malformed pieces can be put in on purpose. A worker owns the child and three pipes:
 * tests send lines, read answers in order, then call finish for the remaining output and the exit
 * status. A worker that was not finished is killed by its destructor.
 */
#pragma once
// Helpers for the simulation engine's tests: canonical values written tersely, the small chain
// most tests walk, and the real Tembry program driven over pipes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tembry_test {

// The text goes in unescaped, so a caller who wants a quote or a control character in the value
// must pass it already written as a JSON escape.
inline std::string s(const std::string& v) { return R"({"$type":"string","value":")" + v + R"("})"; }
// Both parts are strings, so numbers beyond a machine word and fractions such as 4/6 can be
// written as they are.
inline std::string q(const std::string& n, const std::string& d) {
  return R"({"$type":"rational","numerator":")" + n + R"(","denominator":")" + d + R"("})";
}
inline std::string num(const std::string& v) { return R"({"$type":"number","value":")" + v + R"("})"; }
inline std::string big(const std::string& v) { return R"({"$type":"bigint","value":")" + v + R"("})"; }
inline std::string arr(const std::vector<std::string>& items) {
  std::string out = R"({"$type":"array","items":[)";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]}";
}
// Fields become [name, value] pairs in a list, so their order is kept; the values must already be
// JSON.
inline std::string obj(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out = R"({"$type":"object","fields":[)";
  for (std::size_t i = 0; i < fields.size(); ++i)
    out += (i ? "," : "") + std::string("[\"") + fields[i].first + "\"," + fields[i].second + "]";
  return out + "]}";
}
inline std::string transition(const std::string& id, const std::string& from, const std::string& to, const std::string& p) {
  return obj({{"edgeId", s(id)}, {"fromStateId", s(from)}, {"toStateId", s(to)}, {"probability", p}});
}

// a → b or a (1/2 each), b → c (1/3) or a (2/3), c → a surely; the zero edge c → b is edge 5.
inline std::string three_state_configuration(const std::string& seed = "42") {
  return obj({{"stateIds", arr({s("a"), s("b"), s("c")})},
              {"transitions", arr({transition("ab", "a", "b", q("1", "2")), transition("aa", "a", "a", q("1", "2")),
                                   transition("bc", "b", "c", q("1", "3")), transition("ba", "b", "a", q("2", "3")),
                                   transition("ca", "c", "a", q("1", "1")), transition("cb", "c", "b", q("0", "1"))})},
              {"startingDistribution",
               arr({obj({{"stateId", s("a")}, {"probability", q("1", "1")}}),
                    obj({{"stateId", s("b")}, {"probability", q("0", "1")}}),
                    obj({{"stateId", s("c")}, {"probability", q("0", "1")}})})},
              {"seed", big(seed)}});
}

inline std::string request(const std::string& id, const std::string& operation, const std::vector<std::string>& args,
                           bool progress = false) {
  // Arguments are inserted as given. Without progress the line ends in "]}", which the nesting
  // test relies on to find where its argument begins.
  std::string out = R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"execute","requestId":")" + id +
                    R"(","operation":")" + operation + R"(","arguments":[)";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
  return out + "]" + (progress ? R"(,"progress":true)" : "") + "}";
}

inline std::string cancel(const std::string& id, const std::string& operation) {
  return R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"cancel","requestId":")" + id +
         R"(","operation":")" + operation + R"("})";
}

inline std::string program_path() {
  const char* bin = std::getenv("ZELVORA_BIN");
  return std::string(bin ? bin : "build/bin") + "/Tembry";
}

// The real program with its standard input held open until `close_input`.
class worker {
 public:
  explicit worker(const std::vector<std::string>& arguments = {}) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the program; the copies dup2 makes on
    // 0, 1 and 2 do not carry the flag. Otherwise the program would hold the writing end of its
    // own input and not see it end, and a second worker would inherit the first one's pipes.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      std::string path = program_path();
      std::vector<char*> argv{path.data()};
      std::vector<std::string> copies = arguments;
      for (auto& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      // Reached just when execv fails. _exit leaves the test process's exit handlers and unwritten
      // buffers alone.
      _exit(127);
    }
    // The parent must give up the child's ends: while it held the writing end of the output, a
    // read there would not report the end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    output_ = out[0];
    error_ = err[0];
  }
  ~worker() {
    close_input();
    if (pid_ > 0) {
      // finish sets pid_ to -1, so a child already waited for is not signalled again.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
    close(error_);
  }

  void send(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      // A pipe may take just part of the text, and a line of many megabytes goes through in
      // pieces, waiting while the pipe is full.
      ssize_t n = write(input_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  void send_line(const std::string& line) { send(line + "\n"); }
  void close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // The next line of output; empty when the program ended without one (10 s at most).
  std::string read_line() {
    for (;;) {
      auto newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        std::string line = buffer_.substr(0, newline);
        // One read may bring several lines; what follows the newline stays for the next call.
        buffer_.erase(0, newline + 1);
        return line;
      }
      pollfd p{output_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return {};
      char chunk[65536];
      ssize_t n = read(output_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Closes standard input, reads the rest of the output and answers the exit status.
  int finish(std::string* rest = nullptr, std::string* err = nullptr) {
    // The order matters: the end of input lets the program finish, and the output is drained
    // before waiting, since a program blocked on a full pipe would not exit.
    close_input();
    std::string out = buffer_;
    buffer_.clear();
    char chunk[65536];
    for (ssize_t n; (n = read(output_, chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
    std::string e;
    for (ssize_t n; (n = read(error_, chunk, sizeof chunk)) > 0;) e.append(chunk, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (rest) *rest = out;
    if (err) *err = e;
    // -1 stands for a program ended by a signal instead of a normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, error_ = -1;
  // Bytes read from the output but not yet given out as lines; finish puts them before what it
  // reads itself.
  std::string buffer_;
};

}  // namespace tembry_test
