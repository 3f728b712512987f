#pragma once
// The planarity run: decides whether a graph is planar and proves it either way. A planar graph
// gets a verified rotation system of the whole multigraph; a non-planar one gets up to 50
// distinct verified Kuratowski obstructions, found by a depth-first search over sets of removed
// edges. The run is a stepping state machine so that each obstruction can be reported the
// moment it is found and a long enumeration can be cancelled between steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "algorithm_run.hpp"
#include "graph.hpp"
#include "json.hpp"
#include "planarity/boyer_myrvold.hpp"
#include "planarity/kuratowski.hpp"

namespace Vannic::Planarity {

// Per vertex, the cyclic order of its darts (2e at edge e's source, 2e + 1 at its target).
using embedding = Boyer_myrvold::embedding;

inline constexpr int obstruction_limit = 50;

enum class enumeration { Complete, Limit_reached, Cancelled };

struct planarity_result {
  std::optional<bool> planar;
  std::optional<Planarity::embedding> embedding;
  std::vector<Kuratowski::obstruction> obstructions;  // in the order found
  Planarity::enumeration enumeration = enumeration::Complete;
};

// The run takes no parameters; its input is written with an empty "parameters" object.
struct no_parameters {};

// The finished run: the graph it ran on, its result and the trace of its first embedding
// attempt in emission order.
using finished_run = Algorithm_run::t<Algorithm_run::Graph_input<no_parameters>, planarity_result, Boyer_myrvold::trace_event>;

struct edge_list_hash {
  std::size_t operator()(const std::vector<int>& list) const;
};

// Sets of edge indices (ascending), asked whether one of them lies within a given set.
class set_family {
 public:
  void insert(const std::vector<int>& set);
  bool has_subset_of(const std::vector<int>& set) const;

 private:
  struct node {
    bool member = false;
    std::vector<std::pair<int, int>> children;  // (next element, node), ascending
  };
  bool search(int at, const std::vector<int>& set, std::size_t from) const;
  std::vector<node> nodes_ = std::vector<node>(1);
};

struct state {
  const Graph::t* graph = nullptr;
  bool first_pending = true;
  // The search stack, top at the back: a removed-edge set (ascending) and the edges still to try.
  struct pending_entry {
    std::vector<int> removed;
    std::vector<int> to_try;
    std::size_t next = 0;
  };
  std::vector<pending_entry> pending;
  std::unordered_set<std::vector<int>, edge_list_hash> explored;
  std::unordered_set<std::vector<int>, edge_list_hash> seen_obstructions;
  std::vector<Kuratowski::obstruction> obstructions;  // in the order found
  int obstruction_count = 0;
  std::vector<Boyer_myrvold::trace_event> events;  // in emission order
  std::optional<bool> planar;
  std::optional<Planarity::embedding> embedding;
  std::optional<finished_run> finished;
  // Shared by the steps' embeddings.
  std::unique_ptr<Boyer_myrvold::workspace> workspace;
  // Removed-edge sets that left the graph planar. Removing more edges keeps it planar, so a set
  // holding one of them needs no embedding to end its branch of the search.
  set_family planar_removals;
};

// What one step produced: nothing new, a new distinct obstruction, or the finished run.
struct step_result {
  enum class tag { Continue, Obstruction, Finished };
  step_result::tag tag = tag::Continue;
  std::optional<Kuratowski::obstruction> obstruction;
  const finished_run* run = nullptr;
};

state start(const Graph::t& graph);
step_result step(state& s);
// Builds and keeps the finished run; once kept, every later call returns that same run.
const finished_run& finish(state& s, enumeration status);
const finished_run& cancel(state& s);

template <class Callback>
finished_run run(const Graph::t& graph, Callback&& on_obstruction) {
  state s = start(graph);
  while (true) {
    auto r = step(s);
    if (r.tag == step_result::tag::Obstruction)
      on_obstruction(*r.obstruction);
    else if (r.tag == step_result::tag::Finished)
      return std::move(*s.finished);
  }
}
finished_run run(const Graph::t& graph);

// The rotation system of the whole graph from one of its simple reduction: self-loops first at
// their vertex, parallel edges side by side in opposite orders at their two ends.
embedding restore_multigraph(const Graph::t& graph, const embedding& simple);

// Whether the embedding is a planar rotation system of the graph (Euler's formula per component).
bool verify_embedding(const Graph::t& graph, const embedding& rotation);

Json::Value vertex_id(const Graph::t& graph, int vertex, Json::Allocator& allocator);
Json::Value edge_id(const Graph::t& graph, int edge, Json::Allocator& allocator);
// One element per vertex in the graph's vertex order: {"vertexId", "incidences"}.
Json::Value embedding_to_json(const Graph::t& graph, const embedding& rotation, Json::Allocator& allocator);
Json::Value obstruction_to_json(const Graph::t& graph, const Kuratowski::obstruction& o, Json::Allocator& allocator);
Json::Value to_json(const finished_run& run, Json::Allocator& allocator);

}  // namespace Vannic::Planarity
