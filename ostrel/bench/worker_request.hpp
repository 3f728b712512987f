#pragma once
// Worker request lines for the benchmarks, built as the application would send them: a chain
// as a graph argument of canonical values, with states "s0", "s1", … and text weights. A graph
// too large to hold in pieces is written out piece by piece (`put_graph`).

#include <cstddef>
#include <string>
#include <string_view>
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

// A directed graph of n states and `edge_count` edges, `edge_at(k)` the k-th, handed to `put`
// (called with string views) piece by piece.
template <class Put, class Edge_at>
void put_graph(Put&& put, std::size_t n, std::size_t edge_count, Edge_at&& edge_at) {
  const std::string list_start = R"(",{"$type":"array","items":[)";
  put(R"({"$type":"object","fields":[["nodes)" + list_start);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) put(",");
    put(object({field("id", text(state(i)))}));
  }
  put(R"(]}],["edges)" + list_start);
  for (std::size_t k = 0; k < edge_count; ++k) {
    const edge e = edge_at(k);
    if (k) put(",");
    put(object({field("from", text(state(e.from))), field("to", text(state(e.to))), field("weight", text(e.weight))}));
  }
  put("]}]," + field("mode", text("directed")) + "]}");
}

inline std::string graph(std::size_t n, const std::vector<edge>& edges) {
  std::string out;
  put_graph([&](std::string_view piece) { out += piece; }, n, edges.size(), [&](std::size_t k) { return edges[k]; });
  return out;
}

// A request's text before its arguments and after them.
inline std::string request_head(const std::string& operation) {
  return R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"1","operation":")" + operation +
         R"(","arguments":[)";
}
inline constexpr std::string_view request_tail = "]}";

inline std::string request(const std::string& operation, const std::vector<std::string>& arguments) {
  std::string out = request_head(operation);
  for (std::size_t i = 0; i < arguments.size(); ++i) out += (i ? "," : "") + arguments[i];
  return out += request_tail;
}

}  // namespace Worker_request
