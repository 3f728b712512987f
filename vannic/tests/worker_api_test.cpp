/*
 * Feeds single request lines to the worker through Support::answer and compares the JSON that
 * comes back, mostly as exact text. The tests follow a line through its stages: parsing, then the
 * envelope, then the graph, then the operation and its own members. A fault at the parsing stage
 * gives the code invalid_json and null echoes, while later faults give invalid_request and echo
 * what was sent. The last test builds the capabilities document directly, without a request line.
 */
#include "worker_api/worker_api.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace Vannic::worker_api_test {
namespace {


// A minimal valid graph, used where a case must get past graph reading to reach a later check.
const std::string small_graph = Support::graph("directed", {{"a"}, {"b"}}, {{"e1", "a", "b", "1"}});

TEST(WorkerApi, RefusesRequestsInReadingOrder) {
  struct Case { std::string line; const char* message; };
  // The text has no braces, so each case can add its own members before closing the object.
  const std::string envelope = R"("protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"r")";
  // A row with several faults shows which check runs first. The v2 row also lacks a graph, but the
  // protocol is reported. With mode "search" both targetId and startId are absent and targetId is
  // named, whereas mode "traversal" goes straight to startId.
  const Case cases[] = {
      {R"({"protocol":"zelvora-graphs-worker/v2","kind":"request","requestId":"r","operation":"traversal.bfs"})", "unsupported protocol"},
      {R"(["zelvora-graphs-worker/v3"])", "unsupported protocol"},
      {R"({"protocol":"zelvora-graphs-worker/v3","kind":"execute","requestId":"r"})", "expected a request"},
      {R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":""})", "requestId must be a nonempty string"},
      {R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":7})", "requestId must be a nonempty string"},
      // The graph is read before the name is examined.
      {"{" + envelope + R"(,"operation":"no.such"})", "graph must be an object"},
      {"{" + envelope + R"(,"operation":"trees.unknown","graph":[]})", "graph must be an object"},
      {"{" + envelope + R"(,"operation":"trees.unknown","graph":)" + small_graph + "}", "unsupported operation"},
      {"{" + envelope + R"(,"graph":)" + small_graph + "}", "unsupported operation"},
      {"{" + envelope + R"(,"operation":7,"graph":)" + small_graph + "}", "unsupported operation"},
      {"{" + envelope + R"(,"operation":"properties.analyze","graph":{"mode":"x"}})", "mode must be directed or undirected"},
      // Search-mode reader: mode first, targetId at once in search mode, then startId.
      {"{" + envelope + R"(,"operation":"traversal.bfs","graph":)" + small_graph + R"(,"mode":"search"})", "targetId must be a string"},
      {"{" + envelope + R"(,"operation":"traversal.bfs","graph":)" + small_graph + R"(,"mode":7})", "mode must be a string"},
      {"{" + envelope + R"(,"operation":"traversal.bfs","graph":)" + small_graph + R"(,"mode":"depth"})",
       "BFS mode must be traversal or search"},
      {"{" + envelope + R"(,"operation":"traversal.bfs","graph":)" + small_graph + R"(,"mode":"traversal"})", "startId must be a string"},
  };
  for (const Case& c : cases) {
    Json::Document response = Support::answer(c.line);
    EXPECT_EQ(Support::failure_message(response), c.message) << c.line;
    // Finding the text at position 0 means the error object starts with this code, so "code" must
    // stay its first member.
    EXPECT_EQ(Support::text(*Json::member(*Json::member(response, "outcome"), "error")).find(R"({"code":"invalid_request")"), 0u)
        << c.line;
  }
}

TEST(WorkerApi, EchoesWhatTheRequestCarried) {
  // The numeric requestId would be refused too, but the protocol is checked first. Both echoed
  // values keep their JSON type, 7 and [1], and the second requestId is ignored.
  Json::Document refused = Support::answer(R"({"protocol":"x","requestId":7,"operation":[1],"requestId":"second"})");
  EXPECT_EQ(Support::text(refused),
            R"({"protocol":"zelvora-graphs-worker/v3","kind":"response","requestId":7,"operation":[1],)"
            R"("outcome":{"kind":"failed","error":{"code":"invalid_request","message":"unsupported protocol"}}})");
  // An array has no members to echo, so both fields are present and null.
  Json::Document array = Support::answer("[1,2]");
  EXPECT_TRUE((*Json::member(array, "requestId")).IsNull());
  EXPECT_TRUE((*Json::member(array, "operation")).IsNull());

  // With two "requestId" members the first is validated and echoed.
  Json::Document twice = Support::answer(
      R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"first","requestId":"","operation":"properties.analyze","graph":)" +
      small_graph + "}");
  EXPECT_EQ(Support::text(*Json::member(twice, "requestId")), R"("first")");
  // An empty failure message means the request was accepted. Had the second, empty requestId been
  // validated, it would have been refused as not nonempty.
  EXPECT_EQ(Support::failure_message(twice), "");
}

TEST(WorkerApi, AnswersMalformedLinesWithInvalidJson) {
  // In order: an unclosed object, an empty line, blanks, text after a complete document, a byte
  // that is not valid UTF-8, and a number beyond the range of a double.
  for (const char* line : {"{", "", "   ", "{\"a\":1} x", "\"\xff\"", "[1e400]"}) {
    Json::Document response = Support::answer(line);
    const Json::Value& error = *Json::member(*Json::member(response, "outcome"), "error");
    EXPECT_EQ(Support::text(*Json::member(error, "code")), R"("invalid_json")") << line;
    EXPECT_TRUE(Json::member(response, "requestId")->IsNull());
    EXPECT_TRUE(Json::member(response, "operation")->IsNull());
  }
}

// A zero byte ends no line: a request followed by one is not one JSON document, and the error
// names the byte wherever it lies.
TEST(WorkerApi, RefusesLinesWithZeroBytes) {
  const std::string valid = Support::request("properties.analyze", R"("graph":)" + small_graph);
  struct Case { std::string line; std::string message; };
  // The zero bytes are added as std::string(1, '\0') because a plain literal converted to a string
  // would stop there. Offsets count from 0: {"a":"b is seven bytes, so the zero is byte 7. In the
  // last row the x at byte 0 is already bad JSON, yet the zero at byte 1 is reported.
  const Case cases[] = {
      {std::string(1, '\0'), "Invalid zero byte. (at byte 0)"},
      {valid + std::string(1, '\0') + "garbage", "Invalid zero byte. (at byte " + std::to_string(valid.size()) + ")"},
      {"{\"a\":\"b" + std::string(1, '\0') + "c\"}", "Invalid zero byte. (at byte 7)"},
      {"x" + std::string(1, '\0'), "Invalid zero byte. (at byte 1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Support::text(Support::answer(c.line)),
              R"({"protocol":"zelvora-graphs-worker/v3","kind":"response","requestId":null,"operation":null,)"
              R"("outcome":{"kind":"failed","error":{"code":"invalid_json","message":")" + c.message + R"("}}})");
  }
}

TEST(WorkerApi, RefusesDeepNestingWithoutRecursing) {
  // A million open brackets would exhaust the call stack of a parser that recursed once per level.
  std::string deep = R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":)" + std::string(1000000, '[') +
                     std::string(1000000, ']') + "}";
  Json::Document response = Support::answer(deep);
  const Json::Value& error = *Json::member(*Json::member(response, "outcome"), "error");
  // The code is invalid_json, so the line is refused while parsing, before the requestId is found
  // not to be a string.
  EXPECT_EQ(Support::text(*Json::member(error, "code")), R"("invalid_json")");
  // Nesting within the bound is fine.
  std::string shallow = R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"r","x":)" +
                        std::string(200, '[') + std::string(200, ']') + R"(,"operation":"properties.analyze","graph":)" +
                        small_graph + "}";
  // Success also shows that an unknown member such as "x" is accepted and ignored.
  EXPECT_EQ(Support::failure_message(Support::answer(shallow)), "");
}

TEST(WorkerApi, ListsAllFortyOperations) {
  Json::Document d;
  // The value is built with the allocator of d, so d has to outlive it. Declaring d first ensures
  // that.
  Json::Value c = Worker_api::capabilities(d.GetAllocator());
  const Json::Value& operations = *Json::member(c, "operations");
  // The count is asserted before indexing, so entry 39 is known to exist.
  ASSERT_EQ(operations.Size(), 40u);
  EXPECT_EQ(Support::text(operations[0]), R"("planarity.check")");
  // The checks pin positions as well as names, so inserting or reordering operations before these
  // entries breaks them.
  EXPECT_EQ(Support::text(operations[23]), R"("shortest-path.a-star")");
  EXPECT_EQ(Support::text(operations[39]), R"("trees.red-black.delete")");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test on the member order.
  EXPECT_EQ(Support::text(c).rfind(R"({"protocol":"zelvora-graphs-worker/v3","kind":"capabilities","operations":[)", 0), 0u);
}

}  // namespace
}  // namespace Vannic::worker_api_test
