#pragma once
// Helpers shared by the engine's tests: building request lines, answering them in process,
// and running the real program.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "algorithm_run.hpp"
#include "json.hpp"

namespace Vannic::Support {

struct Node {
  Node(std::string id, std::string name = "") : id(std::move(id)), name(std::move(name)) {}
  std::string id;
  std::string name;  // the id when empty
};

struct Edge {
  std::string id, from, to, weight;
};

// {"mode", "nodes", "edges"} text; nodes named after their ids unless given names.
std::string graph(std::string_view mode, std::vector<Node> nodes, std::vector<Edge> edges);

// A request line: the envelope with this operation, then `members` (text of further members,
// without braces), e.g. request("traversal.bfs", R"("graph":{...},"mode":"traversal")").
std::string request(std::string_view operation, std::string_view members);

// Answers the line in process and parses the response.
Json::Document answer(std::string_view line);

// The "value" of a completed response; fails the test otherwise.
const Json::Value& value(const Json::Document& response);
const Json::Value& value(const Json::Document&& response) = delete;

// The message of a failed response ("" when it did not fail).
std::string failure_message(const Json::Document& response);

// The document a streamed run writes.
std::string written(const Algorithm_run::Streamed& streamed);

// The message of the refusal (Invalid_argument) that `call` raises, "" when it raises none.
std::string refusal(const std::function<void()>& call);

// A run written as it is made against the whole document of the same run: the same text, the
// trace refused with `refusal_text` exactly past its length and not before.
struct Streamed_case {
  const char* name;
  std::function<std::string(Json::Allocator&)> whole;
  std::function<Algorithm_run::Streamed(Json::Allocator&, std::uint64_t)> stream;
  const char* refusal_text;
};
void expect_streamed_as_whole(const Streamed_case& c);

// Compact text of a value.
std::string text(const Json::Value& value);

// The compact text of every trace event.
std::vector<std::string> trace(const Json::Value& run_value);

// Expected trace events and values, as compact JSON text.
std::string q(const char* text);  // "\"text\"", or null for nullptr
std::string edge_event(const char* kind, const char* edge, const char* from, const char* to);
inline std::string examine(const char* edge, const char* from, const char* to) { return edge_event("examine-edge", edge, from, to); }
std::string vertex_event(const char* kind, const char* vertex);
std::string stop(const char* reason);

struct Process_result {
  std::string out, err;
  int status;
};

// Runs build/bin/<program> (from ZELVORA_BIN) with these arguments and standard input text.
Process_result run_program(std::string_view program, const std::vector<std::string>& arguments, std::string_view input);

// As above, with standard input opened from this path.
Process_result run_program_on(std::string_view program, const std::vector<std::string>& arguments, const std::string& stdin_path);

// The path of a program in the build's bin folder.
std::string program_path(std::string_view program);

}  // namespace Vannic::Support
