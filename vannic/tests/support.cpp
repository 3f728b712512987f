/*
 * Builds graph and request text, gets it answered, and reads the answer back. The in-process route
 * parses what the worker API returns; the readers then pick the value, trace or failure message
 * out of that document, which must outlive references taken from it. The process route puts the
 * input in a temporary file, spawns the program with its standard streams on files, and collects
 * both outputs and the exit status once it has ended. Expected events are built as compact JSON
 * text, to be compared with the trace as strings.
 */
#include "support.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "errors.hpp"
#include "worker_api/worker_api.hpp"

// POSIX leaves this declaration to the program; through it the child gets the test's own
// environment.
extern char** environ;

namespace Vannic::Support {

namespace {

std::string quote(std::string_view s) {
  Json::Document d;
  return Json::to_string(Json::string(s, d.GetAllocator()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string graph(std::string_view mode, std::vector<Node> nodes, std::vector<Edge> edges) {
  std::string out = R"({"mode":)" + quote(mode) + R"(,"nodes":[)";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i) out += ",";
    const auto& name = nodes[i].name.empty() ? nodes[i].id : nodes[i].name;
    out += R"({"id":)" + quote(nodes[i].id) + R"(,"name":)" + quote(name) + "}";
  }
  out += R"(],"edges":[)";
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i) out += ",";
    out += R"({"id":)" + quote(edges[i].id) + R"(,"from":)" + quote(edges[i].from) + R"(,"to":)" +
           quote(edges[i].to) + R"(,"weight":)" + quote(edges[i].weight) + "}";
  }
  return out + "]}";
}

std::string request(std::string_view operation, std::string_view members) {
  std::string out = R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"r1","operation":)" +
                    quote(operation);
  if (!members.empty()) out += "," + std::string(members);
  return out + "}";
}

Json::Document answer(std::string_view line) {
  Json::Document d;
  d.Parse(Worker_api::handle_json(line).c_str());
  return d;
}

const Json::Value& value(const Json::Document& response) {
  static const Json::Value none;
  const Json::Value* outcome = Json::member(response, "outcome");
  if (outcome == nullptr || Json::as_string(Json::member(*outcome, "kind")) != "completed") {
    // ADD_FAILURE records the failure without leaving the function, so a reference still has to be
    // returned; the static null value outlives the call.
    ADD_FAILURE() << "not completed: " << text(response);
    return none;
  }
  return *Json::member(*outcome, "value");
}

std::string failure_message(const Json::Document& response) {
  const Json::Value* outcome = Json::member(response, "outcome");
  if (outcome == nullptr || Json::as_string(Json::member(*outcome, "kind")) != "failed") return "";
  return std::string(*Json::as_string(Json::member(*Json::member(*outcome, "error"), "message")));
}

std::string text(const Json::Value& value) { return Json::to_string(value); }

std::vector<std::string> trace(const Json::Value& run_value) {
  std::vector<std::string> events;
  const Json::Value* t = Json::member(run_value, "trace");
  if (t == nullptr) return events;
  for (const auto& e : t->GetArray()) events.push_back(text(e));
  return events;
}

std::string q(const char* text) { return text ? quote(text) : std::string("null"); }

std::string edge_event(const char* kind, const char* edge, const char* from, const char* to) {
  // The ids are not escaped here, so they must need no JSON escaping, and the member order has to
  // match the program's.
  return std::string(R"({"kind":")") + kind + R"(","edgeId":")" + edge + R"(","fromId":")" + from + R"(","toId":")" + to + "\"}";
}

std::string vertex_event(const char* kind, const char* vertex) {
  return std::string(R"({"kind":")") + kind + R"(","vertexId":")" + vertex + "\"}";
}

std::string stop(const char* reason) { return std::string(R"({"kind":"stop","reason":")") + reason + "\"}"; }

std::string written(const Algorithm_run::Streamed& streamed) {
  std::string text;
  Json::Output output(text);
  Json::Writer writer(output);
  streamed.write(writer);
  output.Flush();
  return text;
}

// An exception of another type passes through to the caller, and a refusal with an empty message
// would look like none.
std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const Invalid_argument& e) {
    return e.what();
  }
  return "";
}

void expect_streamed_as_whole(const Streamed_case& c) {
  Json::Document document;
  const Algorithm_run::Streamed streamed = c.stream(document.GetAllocator(), Algorithm_run::max_trace_bytes);
  EXPECT_EQ(written(streamed), c.whole(document.GetAllocator())) << c.name;
  const std::uint64_t bytes = streamed.trace_bytes;
  // The length found under the full allowance sets the boundary: a trace of 100 bytes must pass
  // with limit 100 and be refused with 99. limit is captured by copy because the returned function
  // outlives the parameter.
  auto limited = [&](std::uint64_t limit) { return [&, limit] { c.stream(document.GetAllocator(), limit); }; };
  EXPECT_EQ(refusal(limited(bytes)), "") << c.name;
  EXPECT_EQ(refusal(limited(bytes - 1)), c.refusal_text) << c.name;
}

std::string program_path(std::string_view program) {
  const char* bin = std::getenv("ZELVORA_BIN");
  return std::string(bin ? bin : "../../build/bin") + "/" + std::string(program);
}

Process_result run_program(std::string_view program, const std::vector<std::string>& arguments, std::string_view input) {
  char path_template[] = "/tmp/vannic-input-XXXXXX";
  int fd = mkstemp(path_template);
  std::string in_path = path_template;
  close(fd);
  // The temporary stream is closed at the end of this statement, so the input is written out
  // before the child opens the file.
  std::ofstream(in_path, std::ios::binary) << input;
  Process_result result = run_program_on(program, arguments, in_path);
  std::remove(in_path.c_str());
  return result;
}

Process_result run_program_on(std::string_view program, const std::vector<std::string>& arguments, const std::string& stdin_path) {
  std::string path = program_path(program);
  char directory_template[] = "/tmp/vannic-test-XXXXXX";
  std::string directory = mkdtemp(directory_template);
  std::string out_path = directory + "/out", err_path = directory + "/err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  // Output goes to files rather than pipes, so a child that writes a lot cannot block on a full
  // pipe while the parent sits in waitpid.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{path.data()};
  // argv needs writable, null-terminated strings that stay put until the spawn, hence copies that
  // are not resized after their pointers are taken.
  std::vector<std::string> copies = arguments;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
    // An exit code of 3 gives 3; a child ended by a signal gives -1, the same as a spawn that
    // failed.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  Process_result result{read_file(out_path), read_file(err_path), status};
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  rmdir(directory.c_str());
  return result;
}

}  // namespace Vannic::Support
