// The real program: modes, exit statuses, framing of lines and standard input handling.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn below, so
// the child runs with this process's environment.
extern char** environ;

#include "support.hpp"

namespace Vannic::program_test {
namespace {

using Support::run_program;

// Splits text at each newline and drops the newlines, keeping empty lines: "a\n\nb\n" gives "a",
// "" and "b". At the end start equals text.size() only when the text is empty or ends with a
// newline, so an unterminated tail fails the test and is left out of the result.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) out.push_back(text.substr(start, nl - start));
  EXPECT_EQ(start, text.size()) << "output must end with a newline";
  return out;
}

// Carries no newline of its own, so each test adds the framing it wants to try.
const std::string analyze = Support::request("properties.analyze", R"("graph":)" + Support::graph("directed", {{"a"}, {"b"}}, {{"e", "a", "b", "1"}}));

TEST(Program, ValidatePrintsTheCapabilitiesLine) {
  auto r = run_program("Vannic", {"--validate"}, "");
  EXPECT_EQ(r.status, 0);
  auto out = lines(r.out);
  ASSERT_EQ(out.size(), 1u);
  Json::Document d;
  d.Parse(out[0].c_str());
  // The count is exact, so adding or removing an operation means changing this number too.
  EXPECT_EQ(Json::member(d, "operations")->Size(), 40u);
  EXPECT_EQ(r.err, "");
}

TEST(Program, UsageErrors) {
  // The last entry is one empty argument, not an empty argument list, which would start the
  // request loop. Every run is also given a valid request, so the empty output shows that it goes
  // unanswered.
  for (auto args : std::vector<std::vector<std::string>>{{"--help"}, {"--validate", "x"}, {"--worker", "--worker"}, {""}}) {
    auto r = run_program("Vannic", args, analyze + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Usage: Vannic [--worker|--validate]\n");
  }
}

TEST(Program, WorkerAnswersTheFirstRequestOnly) {
  struct Case { std::string input; std::size_t lines; const char* contains; };
  // Empty input gives status 0 and no answer, while an empty first line counts as a request: it is
  // answered with invalid_json and the valid request after it is ignored.
  const Case cases[] = {
      {"", 0, ""},
      {analyze, 1, R"("kind":"completed")"},  // no trailing newline
      {analyze + "\n" + analyze + "\n", 1, R"("connectivity":"Weak")"},
      {"\n" + analyze + "\n", 1, R"("code":"invalid_json")"},
      {"{\n", 1, R"("requestId":null,"operation":null,"outcome":{"kind":"failed","error":{"code":"invalid_json")"},
  };
  for (const Case& c : cases) {
    auto r = run_program("Vannic", {"--worker"}, c.input);
    EXPECT_EQ(r.status, 0) << c.input;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), c.lines) << c.input;
    if (c.lines) {
      EXPECT_NE(out[0].find(c.contains), std::string::npos) << out[0];
    }
  }
}

TEST(Program, RequestLoopAnswersEveryLineInOrder) {
  auto r = run_program("Vannic", {}, analyze + "\n\n" + analyze);
  EXPECT_EQ(r.status, 0);
  auto out = lines(r.out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(out[0].find(R"("kind":"completed")"), std::string::npos);
  EXPECT_NE(out[1].find(R"("code":"invalid_json")"), std::string::npos);
  // The whole text must match, so an answer may not depend on its place in the input.
  EXPECT_EQ(out[2], out[0]);
  // A carriage return stays part of the line, which is still valid JSON.
  EXPECT_EQ(lines(run_program("Vannic", {}, analyze + "\r\n").out), std::vector<std::string>{out[0]});
}

TEST(Program, WorkerAndRequestLoopGiveTheSameAnswer) {
  std::string dijkstra = Support::request(
      "shortest-path.dijkstra", R"("graph":)" + Support::graph("directed", {{"a"}, {"b"}}, {{"e", "a", "b", "3/6"}}) +
                                    R"(,"mode":"search","targetId":"b","startId":"a")");
  EXPECT_EQ(run_program("Vannic", {"--worker"}, dijkstra + "\n").out, run_program("Vannic", {}, dijkstra + "\n").out);
}

TEST(Program, WorkerLeavesStandardInputBlockingAsItFoundIt) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 makes the child's standard input share one open file with fds[0], which this process
  // keeps so that it can read the flags later.
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string path = Support::program_path("Vannic");
  char worker[] = "--worker";
  char* argv[] = {path.data(), worker, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::string line = analyze + "\n";
  ASSERT_EQ(write(fds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // The child inherited its own copy of the write end, so this close alone does not signal end of
  // input to it; the newline already written marks the end of the request.
  close(fds[1]);
  int status = 0;
  // Waiting first means that the flags are read after the child's last chance to change or restore
  // them.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The flag belongs to the pipe's open file, which this process shares with the child.
  EXPECT_EQ(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);
  close(fds[0]);
}

TEST(Program, ReadErrorIsFatal) {
  // A directory can be opened for reading, but read fails on it, which brings about the error
  // without a special device.
  auto r = Support::run_program_on("Vannic", {"--worker"}, "/");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // message is left free.
  EXPECT_EQ(r.err.rfind("Fatal error: exception Sys_error(\"read: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace Vannic::program_test
