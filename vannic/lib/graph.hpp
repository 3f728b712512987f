#pragma once
// The graph every graph operation works on: a directed or undirected multigraph with string
// identifiers, display names and exact edge weights, with its identifier indexes, its
// adjacency lists and its vertex order. Immutable once built.
//
// Orders that decide every tie-break: the vertex order is the vertex positions stably sorted
// by name (byte by byte); every adjacency list is stably sorted by the neighbour's name, ties
// in ascending edge position.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exact.hpp"
#include "json.hpp"

namespace Vannic::Graph {

enum class Mode { directed, undirected };

struct Vertex {
  std::string id;
  std::string name;
};

struct Edge {
  std::string id;
  int from;  // vertex positions
  int to;
  Exact::t weight;
};

struct Edge_input {
  std::string id;
  std::string from;  // vertex ids
  std::string to;
  Exact::t weight;
};

struct Adjacency {
  int neighbour;  // vertex position
  int edge;       // edge position
};

class t {
 public:
  t() = default;
  // The indexes hold views into the vertex and edge arrays: moving keeps them valid, copying
  // would not.
  t(const t&) = delete;
  t& operator=(const t&) = delete;
  t(t&&) = default;
  t& operator=(t&&) = default;

  Mode mode() const { return mode_; }
  bool directed() const { return mode_ == Mode::directed; }
  int vertex_count() const { return static_cast<int>(vertices_.size()); }
  int edge_count() const { return static_cast<int>(edges_.size()); }
  const Vertex& vertex(int position) const { return vertices_.at(static_cast<std::size_t>(position)); }
  const Edge& edge(int position) const { return edges_.at(static_cast<std::size_t>(position)); }
  const std::string& vertex_id(int position) const { return vertex(position).id; }
  const std::string& edge_id(int position) const { return edge(position).id; }
  std::optional<int> vertex_index(std::string_view id) const;
  std::optional<int> edge_index(std::string_view id) const;
  std::span<const Adjacency> outgoing(int v) const { return outgoing_.of(v); }
  std::span<const Adjacency> incoming(int v) const { return incoming_.of(v); }
  std::span<const Adjacency> incident(int v) const { return incident_.of(v); }
  // Every outgoing list's entries together (an undirected edge is in both ends' lists).
  std::size_t outgoing_entry_count() const { return outgoing_.entries.size(); }
  const std::vector<int>& vertex_order() const { return vertex_order_; }
  // The other end of an edge walked from `from` (the same vertex for a self-loop).
  int other_end(int edge, int from) const;

  friend t create(Mode mode, std::vector<Vertex> vertices, std::vector<Edge_input> edges);

 private:
  Mode mode_ = Mode::directed;
  std::vector<Vertex> vertices_;
  std::vector<Edge> edges_;
  std::unordered_map<std::string_view, int> vertex_index_;  // views into vertices_
  std::unordered_map<std::string_view, int> edge_index_;    // views into edges_
  // Every vertex's list side by side in one array, so that a walk over the lists reads memory
  // in order and a graph's lists take no more room than their entries.
  struct Lists {
    std::vector<std::size_t> first;  // vertex v's entries are entries[first[v], first[v + 1])
    std::vector<Adjacency> entries;
    std::span<const Adjacency> of(int v) const {
      const auto place = static_cast<std::size_t>(v);
      return {entries.data() + first[place], first[place + 1] - first[place]};
    }
  };
  Lists outgoing_;
  Lists incoming_;
  Lists incident_;
  std::vector<int> vertex_order_;
};

// Builds the graph; refuses empty and duplicate identifiers and unknown endpoints
// (Invalid_argument).
t create(Mode mode, std::vector<Vertex> vertices, std::vector<Edge_input> edges);

// Reads the protocol's {"mode", "nodes", "edges"}; every defect is an Invalid_argument with
// the message the client sees.
t of_json(const Json::Value& document);

// {"mode", "nodes", "edges"}, input order, canonical weights.
Json::Value to_json(const t& graph, Json::Allocator& allocator);

}  // namespace Vannic::Graph
