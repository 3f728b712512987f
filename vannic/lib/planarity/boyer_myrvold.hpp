#pragma once
// The edge-addition planarity embedder of Boyer and Myrvold. It embeds the simple graph formed
// by the masked edges vertex by vertex in reverse depth-first order and ends either with a
// rotation system or with the state at the moment the embedding was blocked, from which
// `Kuratowski::isolate` extracts a certificate. Every significant step is reported as a trace
// event through the caller's sink.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "errors.hpp"
#include "graph.hpp"

namespace Vannic::Boyer_myrvold {

// One step of the algorithm: vertices and edges are graph indices.
struct trace_event {
  std::string kind;
  std::vector<int> vertices;
  std::vector<int> edges;
  bool operator==(const trace_event&) const = default;
};

using sink = std::function<void(const trace_event&)>;

// Per vertex, the darts of its edges in cyclic rotation order. Dart 2e is edge e's source end,
// 2e + 1 its target end.
using embedding = std::vector<std::vector<int>>;

// The working state of one run. Owners of rotation lists are the vertices 0..n-1 and the
// virtual roots n + c (standing for the DFS parent of c inside the bicomp of the tree edge to
// c). Link nodes are the dart places 0..2m+4n-1 followed by one head sentinel per owner.
struct state {
  const Graph::t* graph = nullptr;
  int vertex_count = 0;
  int edge_count = 0;
  std::vector<bool> active;
  std::vector<int> dfs_index;
  std::vector<int> vertex_at;
  std::vector<int> parent;
  std::vector<int> parent_edge;
  std::vector<int> lowpoint;
  std::vector<int> least_ancestor;
  std::vector<std::vector<int>> children;
  std::vector<std::vector<std::pair<int, int>>> back_edges;
  std::vector<int> next_link;
  std::vector<int> prev_link;
  std::vector<int> owner;
  int next_slot = 0;
  std::vector<bool> separate;
  std::vector<bool> flipped;
  std::vector<int> separated_head;
  std::vector<int> separated_next;
  std::vector<int> separated_prev;
  // Pertinent child-bicomp roots: the front list (new entries at its front) followed by the
  // back list (kept oldest first here; the queue order is front, then back).
  std::vector<std::deque<int>> roots_front;
  std::vector<std::vector<int>> roots_back;
  std::vector<int> visited;
  std::vector<int> pertinent_edge;
  sink emit;

  int head(int owner_index) const { return owner_index + 2 * edge_count + 4 * vertex_count; }
  int dfs(int v) const { return dfs_index[v]; }
};

struct merge_frame {
  int vertex;
  int vertex_side;
  int root;
  int root_side;
};

struct planar {
  embedding rotation;
};
struct nonplanar {
  state final_state;
  int vertex;
  int root;
};
using outcome = std::variant<planar, nonplanar>;

// Runs the embedder over the edges whose mask entry is true. Self-loops and every edge whose
// endpoint pair already occurred at a lower masked edge take no part.
outcome run(const sink& emit, const Graph::t& graph, const std::vector<bool>& mask);

// Builds a trace event and hands it to the state's sink.
void event(const state& s, std::string kind, std::vector<int> vertices, std::vector<int> edges);

int link(const state& s, int node, int side);
void set_link(state& s, int node, int side, int to);
bool empty(const state& s, int owner);
std::vector<int> darts(const state& s, int owner);
void insert(state& s, int owner, int side, int dart);
void remove(state& s, int dart);
void invert(state& s, int owner);
void add_edge(state& s, int slot, int owner_a, int side_a, int owner_b, int side_b);
// One step along the external face: (next owner, direction by which it was entered).
std::pair<int, int> successor(const state& s, int owner, int direction);
bool roots_empty(const state& s, int vertex);
int root_head(state& s, int vertex);
bool pertinent(const state& s, int vertex);
bool external_active(const state& s, int v, int w);
bool active(const state& s, int v, int w);

}  // namespace Vannic::Boyer_myrvold
