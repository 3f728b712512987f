#pragma once
// Seeded random small graphs for checking the structure algorithms against references
// computed here, and small readers of answer documents.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support.hpp"

namespace Vannic::Structure_support {

struct Random_graph {
  int n = 0;
  std::vector<Support::Node> nodes;  // ids "v0", "v1", …; names from a small alphabet, repeats allowed
  std::vector<Support::Edge> edges;  // ids "e0", "e1", …
  std::vector<std::pair<int, int>> ends;
  std::vector<long> weights;         // integer weights, also written as text in `edges`

  std::string text(const char* mode) const { return Support::graph(mode, nodes, edges); }
};

struct Shape {
  int max_vertices = 6;
  int max_edges = 8;
  bool self_loops = true;
  long min_weight = 0, max_weight = 4;
};

inline Random_graph random_graph(std::mt19937& rng, const Shape& shape) {
  Random_graph g;
  g.n = std::uniform_int_distribution<int>(1, shape.max_vertices)(rng);
  const int m = std::uniform_int_distribution<int>(0, shape.max_edges)(rng);
  std::uniform_int_distribution<int> vertex(0, g.n - 1), letter(0, 3);
  std::uniform_int_distribution<long> weight(shape.min_weight, shape.max_weight);
  for (int i = 0; i < g.n; ++i) g.nodes.push_back({"v" + std::to_string(i), std::string(1, static_cast<char>('a' + letter(rng)))});
  while (static_cast<int>(g.ends.size()) < m) {
    const int a = vertex(rng), b = vertex(rng);
    if (a == b && !shape.self_loops) continue;
    const long w = weight(rng);
    g.ends.push_back({a, b});
    g.weights.push_back(w);
    g.edges.push_back({"e" + std::to_string(g.edges.size()), "v" + std::to_string(a), "v" + std::to_string(b), std::to_string(w)});
  }
  return g;
}

inline int index_of(const std::string& id) { return std::stoi(id.substr(1)); }

// The strings of a JSON array.
inline std::vector<std::string> strings(const Json::Value& array) {
  std::vector<std::string> out;
  for (const auto& s : array.GetArray()) out.emplace_back(s.GetString(), s.GetStringLength());
  return out;
}

// The member at this path of keys.
inline const Json::Value& at(const Json::Value& value, std::initializer_list<const char*> keys) {
  const Json::Value* v = &value;
  for (const char* key : keys) {
    v = Json::member(*v, key);
    if (v == nullptr) throw std::runtime_error(std::string("missing member ") + key);
  }
  return *v;
}

// Components of the graph without the edges and vertices marked removed: a component number
// per vertex (−1 for a removed vertex) and the count.
inline int component_count(const Random_graph& g, int removed_vertex, int removed_edge, std::vector<int>* component = nullptr) {
  std::vector<int> label(static_cast<std::size_t>(g.n), -1);
  int count = 0;
  for (int s = 0; s < g.n; ++s) {
    if (s == removed_vertex || label[static_cast<std::size_t>(s)] != -1) continue;
    std::vector<int> pending{s};
    label[static_cast<std::size_t>(s)] = count;
    while (!pending.empty()) {
      const int v = pending.back();
      pending.pop_back();
      for (std::size_t e = 0; e < g.ends.size(); ++e) {
        if (static_cast<int>(e) == removed_edge) continue;
        auto [a, b] = g.ends[e];
        if (a == removed_vertex || b == removed_vertex) continue;
        for (int w : {a == v ? b : -1, b == v ? a : -1}) {
          if (w >= 0 && label[static_cast<std::size_t>(w)] == -1) {
            label[static_cast<std::size_t>(w)] = count;
            pending.push_back(w);
          }
        }
      }
    }
    ++count;
  }
  if (component) *component = label;
  return count;
}

}  // namespace Vannic::Structure_support
