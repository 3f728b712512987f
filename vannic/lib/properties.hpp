#pragma once
// A one-shot summary of a graph's structure for display beside it: direction, connectivity,
// (strong) component count, cycles, and for undirected graphs bipartiteness and tree/forest.

#include <optional>
#include <span>
#include <vector>

#include "graph.hpp"
#include "json.hpp"

namespace Vannic::Properties {

enum class Connectivity { empty, connected, strong, weak, disconnected };
enum class Tree_forest { tree, forest, neither };

struct t {
  bool directed;
  Connectivity connectivity;
  int components;
  bool cyclic;
  std::optional<bool> bipartite;          // undirected graphs only
  std::optional<Tree_forest> tree_forest;  // undirected graphs only
};

// One list of neighbour positions per vertex, an entry per adjacency entry: every list in one
// array, vertex v's from start[v] to start[v + 1].
struct Neighbours {
  std::vector<int> start{0};
  std::vector<int> entries;
  std::size_t size() const { return start.size() - 1; }
  std::span<const int> operator[](std::size_t v) const {
    return {entries.data() + start[v], static_cast<std::size_t>(start[v + 1] - start[v])};
  }
};

t analyze(const Graph::t& graph);
Json::Value to_json(const t& properties, Json::Allocator& allocator);

int component_count(const Neighbours& neighbours);
int strong_component_count(const Neighbours& out, const Neighbours& in);
bool directed_cyclic(const Neighbours& out);
bool undirected_cyclic(const Graph::t& graph);
bool bipartite(const Neighbours& neighbours);

}  // namespace Vannic::Properties
