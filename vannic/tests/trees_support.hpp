#pragma once
// Helpers for the tree and heap tests: requests answered in process or by the real program,
// and a compact one-line-per-event view of a trace for tables of expected steps.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "json.hpp"
#include "support.hpp"

namespace trees_test {

inline std::string compact(const Vannic::Json::Value& value) { return Vannic::Json::to_string(value); }

// A JSON string of the id, or null.
inline std::string ref(const char* id) { return id ? "\"" + std::string(id) + "\"" : "null"; }

// A binary search tree node {"id", "key", "leftId", "rightId"}.
inline std::string node(const char* id, const char* key, const char* left, const char* right) {
  return std::string(R"({"id":")") + id + R"(","key":")" + key + R"(","leftId":)" + ref(left) +
         R"(,"rightId":)" + ref(right) + "}";
}

// {"rootId": root, "nodes": [...]} from node texts, with further members' text after them.
inline std::string tree(const char* root, std::initializer_list<std::string> nodes, const std::string& more = "") {
  std::string s = std::string(R"({"rootId":)") + ref(root) + R"(,"nodes":[)";
  bool first = true;
  for (const auto& n : nodes) {
    s += (first ? "" : ",") + n;
    first = false;
  }
  return s + "]" + more + "}";
}

// The response to one request; `text` is a request object without its envelope, such as
// {"operation":"trees.bst.search","tree":{...},"key":"5"}.
struct answer {
  std::string error;  // the refusal message, "" when the request completed
  Vannic::Json::Document response;

  const Vannic::Json::Value& value() const { return Vannic::Support::value(response); }
};

inline std::string with_envelope(std::string_view text) {
  return R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"t",)" + std::string(text.substr(1));
}

inline answer read_answer(std::string_view line) {
  answer a;
  a.response.Parse(line.data(), line.size());
  if (a.response.HasParseError()) ADD_FAILURE() << "not JSON: " << line;
  a.error = Vannic::Support::failure_message(a.response);
  return a;
}

// Answered in process, through the whole worker protocol.
inline answer execute(std::string_view text) {
  return read_answer(Vannic::Json::to_string(Vannic::Support::answer(with_envelope(text))));
}

// Answered by the real program: one request line each, all through one request loop.
inline std::vector<answer> ask_program(const std::vector<std::string>& texts) {
  std::string input;
  for (const auto& t : texts) input += with_envelope(t) + "\n";
  auto result = Vannic::Support::run_program("Vannic", {}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<answer> answers;
  std::size_t start = 0;
  for (std::size_t nl; (nl = result.out.find('\n', start)) != std::string::npos; start = nl + 1) {
    answers.push_back(read_answer(std::string_view(result.out).substr(start, nl - start)));
  }
  EXPECT_EQ(answers.size(), texts.size());
  answers.resize(texts.size());
  return answers;
}

// One value of an event in short form: ids for nodes and items, "id:key" for entries,
// "id[k1,k2]" for 2-3 nodes, compact JSON for anything else.
inline std::string brief(const Vannic::Json::Value& v) {
  if (v.IsNull()) return "null";
  if (v.IsString()) return v.GetString();
  if (v.IsBool()) return v.GetBool() ? "true" : "false";
  if (v.IsInt64()) return std::to_string(v.GetInt64());
  if (v.IsObject() && v.HasMember("entries")) {
    std::string s = std::string(v["id"].GetString()) + "[";
    bool first = true;
    for (const auto& e : v["entries"].GetArray()) {
      s += (first ? "" : ",") + std::string(e["key"].GetString());
      first = false;
    }
    return s + "]";
  }
  if (v.IsObject() && v.MemberCount() == 2 && v.HasMember("id") && v.HasMember("key")) {
    return std::string(v["id"].GetString()) + ":" + v["key"].GetString();
  }
  if (v.IsObject() && v.HasMember("id")) return v["id"].GetString();
  return compact(v);
}

// Each event as "kind value value ...", its members in order.
inline std::vector<std::string> steps(const Vannic::Json::Value& trace) {
  std::vector<std::string> out;
  if (!trace.IsArray()) return out;
  for (const auto& event : trace.GetArray()) {
    std::string line;
    for (const auto& m : event.GetObject()) line += (line.empty() ? "" : " ") + brief(m.value);
    out.push_back(line);
  }
  return out;
}

// Runs a table of requests through the real program and compares each trace step by step.
inline void expect_traces(const std::vector<std::pair<std::string, std::vector<std::string>>>& cases) {
  std::vector<std::string> texts;
  for (const auto& c : cases) texts.push_back(c.first);
  auto answers = ask_program(texts);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    ASSERT_EQ(answers[i].error, "");
    EXPECT_EQ(steps(answers[i].value()["trace"]), cases[i].second);
  }
}

// Runs a table of requests in process and compares each refusal message.
inline void expect_refusals(const std::vector<std::pair<std::string, std::string>>& cases) {
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(execute(text).error, message);
  }
}

}  // namespace trees_test
