#pragma once
// Worker request lines for the benchmarks, built as the application would send them: a chain
// as a graph argument of canonical values, with states "s0", "s1", … and text weights.

#include <cstddef>
#include <string>
#include <vector>

namespace Worker_request {

inline std::string text(const std::string& s) {
  std::string out = R"({"$type":"string","value":")";
  out += s;
  out += R"("})";
  return out;
}

inline std::string field(const std::string& name, const std::string& value) {
  std::string out = "[\"";
  out += name;
  out += "\",";
  out += value;
  out += "]";
  return out;
}

inline std::string object(const std::vector<std::string>& fields) {
  std::string out = R"({"$type":"object","fields":[)";
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  return out + "]}";
}

inline std::string array(const std::vector<std::string>& items) {
  std::string out = R"({"$type":"array","items":[)";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]}";
}

struct edge {
  std::size_t from, to;
  std::string weight;
};

inline std::string state(std::size_t i) {
  std::string id = "s";
  id += std::to_string(i);
  return id;
}

// A directed graph of n states.
inline std::string graph(std::size_t n, const std::vector<edge>& edges) {
  std::vector<std::string> nodes, list;
  for (std::size_t i = 0; i < n; ++i) nodes.push_back(object({field("id", text(state(i)))}));
  for (const auto& e : edges) {
    list.push_back(object({field("from", text(state(e.from))), field("to", text(state(e.to))),
                           field("weight", text(e.weight))}));
  }
  return object({field("nodes", array(nodes)), field("edges", array(list)), field("mode", text("directed"))});
}

inline std::string request(const std::string& operation, const std::vector<std::string>& arguments) {
  std::string out = R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"1","operation":")";
  out += operation;
  out += R"(","arguments":[)";
  for (std::size_t i = 0; i < arguments.size(); ++i) out += (i ? "," : "") + arguments[i];
  return out + "]}";
}

}  // namespace Worker_request
