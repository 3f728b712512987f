#pragma once
// The edge-addition planarity embedder of Boyer and Myrvold. It embeds the simple graph formed
// by the masked edges vertex by vertex in reverse depth-first order and ends either with a
// rotation system or with the state at the moment the embedding was blocked, from which
// `Kuratowski::isolate` extracts a certificate. Every significant step is reported as a trace
// event through the caller's sink.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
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

// Each event is handed over: a sink that keeps it takes it without a copy.
using sink = std::function<void(trace_event&&)>;

// Per vertex, the darts of its edges in cyclic rotation order. Dart 2e is edge e's source end,
// 2e + 1 its target end.
using embedding = std::vector<std::vector<int>>;

// A vertex on the depth-first search's stack: its number, the edge to its parent, the next and
// the end of its adjacency, and its lowpoint, least ancestor and last child so far.
struct dfs_frame {
  int vertex;
  int number;
  int parent_edge;
  int position;
  int end;
  int lowpoint;
  int least_ancestor;
  int last_child;
};

// How the depth-first search met a vertex: by which tree edge (-1 for a root), where the
// vertex's incidences end, and what its parent had read when it took that edge: the parent's
// number, its next incidence place, its lowpoint and least ancestor so far and its child before.
struct dfs_entry {
  int edge;
  int end;
  int parent_number;
  int position;
  int lowpoint;
  int least_ancestor;
  int previous_child;
};

// What the search found below a vertex once it left it: its lowpoint, least ancestor and last child.
struct dfs_finish {
  int lowpoint;
  int least_ancestor;
  int last_child;
};

struct merge_frame {
  int vertex;
  int vertex_side;
  int root;
  int root_side;
};

// The working state of one run. Owners of rotation lists are the vertices 0..n-1 and the
// virtual roots n + c (standing for the DFS parent of c inside the bicomp of the tree edge to
// c). Link nodes are the dart places 0..2m+4n-1 followed by one head sentinel per owner. Lists
// of varying length (children, back edges, adjacency, pertinent roots) live in flat arrays, so
// that a run allocates nothing once a state's arrays have grown to the graph.
struct state {
  const Graph::t* graph = nullptr;
  int vertex_count = 0;
  int edge_count = 0;
  std::vector<char> active;
  std::vector<int> dfs_index;
  std::vector<int> vertex_at;
  std::vector<int> parent;
  std::vector<int> parent_edge;
  std::vector<int> lowpoint;
  std::vector<int> least_ancestor;
  // DFS children in discovery order: first_child, then next_sibling; -1 ends.
  std::vector<int> first_child;
  std::vector<int> last_child;
  std::vector<int> next_sibling;
  // The back edges whose upper end is v, in v's adjacency order: back_edge_list from
  // back_edge_start[v] to back_edge_start[v + 1].
  std::vector<int> back_edge_start;
  std::vector<std::pair<int, int>> back_edge_list;
  std::vector<int> next_link;
  std::vector<int> prev_link;
  std::vector<int> owner;
  int next_slot = 0;
  std::vector<char> separate;
  std::vector<char> flipped;
  std::vector<int> separated_head;
  std::vector<int> separated_next;
  std::vector<int> separated_prev;
  // Each vertex's queue of pertinent child-bicomp roots: internally active ones enter at the
  // front, externally active ones at the back. Queue nodes live in root_value / root_next /
  // root_prev; roots_first and roots_last give each vertex's ends (-1 when empty).
  std::vector<int> roots_first;
  std::vector<int> roots_last;
  std::vector<int> root_value;
  std::vector<int> root_next;
  std::vector<int> root_prev;
  std::vector<int> visited;
  std::vector<int> pertinent_edge;
  sink emit;
  // Each edge's (source, target), shared with the workspace: read where many edges are.
  std::shared_ptr<const std::vector<std::pair<int, int>>> ends;
  // The run of its workspace whose depth-first search these arrays hold (0: none).
  std::uint64_t search_serial = 0;
  // Scratch of the run's own loops.
  std::vector<dfs_frame> dfs_stack;
  std::vector<dfs_frame> resume_path;
  std::vector<std::pair<int, int>> dfs_slot;  // (DFS number or -1, incidence start)
  // By DFS number, written as the search goes, and turned into the arrays by vertex after it.
  std::vector<dfs_entry> dfs_entries;
  std::vector<dfs_finish> dfs_finished;
  std::vector<int> bucket_start;
  std::vector<int> bucket_list;
  std::vector<int> tail;
  std::vector<merge_frame> frames;
  std::vector<char> reversed;

  int head(int owner_index) const { return owner_index + 2 * edge_count + 4 * vertex_count; }
  int dfs(int v) const { return dfs_index[v]; }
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

// What the runs over one graph share: each edge's class of parallel edges, every vertex's
// incidences laid out in one array, and a state whose arrays the next run reuses. A run's
// masked edges mostly differ from the whole graph by a few removed ones, so its active edges
// start from those of the whole graph and only the classes of the removed edges are redone.
// Likewise its depth-first search: it is the previous run's until the first place where an edge
// whose part changed is met, so a run without a sink keeps the previous run's search up to there
// and searches only the rest.
class workspace {
 public:
  explicit workspace(const Graph::t& graph);
  const Graph::t& graph() const { return *graph_; }
  std::span<const std::pair<int, int>> ends() const { return *ends_; }
  // Gives a state's arrays back once its reader is done with it.
  void recycle(state&& s) { spare_ = std::move(s); }

 private:
  friend outcome run(const sink& emit, workspace& space, const std::vector<bool>& mask, bool rotation_wanted);
  void take_active(state& s, const std::vector<bool>& mask, bool resume);
  // Where the search of a run whose active edges differ from the previous run's at `changed`
  // first departs from the previous search (that search's arrays are in `s`, its active edges in
  // `was_active`, one entry per changed edge).
  struct departure {
    int kept;    // the numbers below it stay
    int top;     // the vertex on top of the stack there, -1 for the parent of the vertex numbered
                 // `kept` as it took the tree edge to it
  };
  departure first_departure(const state& s, const std::vector<int>& changed, const std::vector<char>& was_active) const;
  void depth_first(state& s, const departure* from);
  void search(state& s, const std::vector<bool>& mask, bool resume);
  void back_edges_of_marks(state& s) const;
  const Graph::t* graph_;
  std::shared_ptr<const std::vector<std::pair<int, int>>> ends_;
  std::vector<int> parallel_class_;  // -1 for a self-loop
  int class_count_ = 0;
  std::vector<char> class_taken_;
  std::vector<int> redone_classes_;
  std::vector<int> class_first_;      // by class: its lowest edge
  std::vector<int> class_next_;       // by edge: the next higher edge of its class, or -1
  std::vector<char> first_of_class_;  // by edge
  // Each vertex's incidences (neighbour, edge) of edges that are no self-loops, in incident
  // order, from incidence_start_[v] to incidence_start_[v + 1]. An edge the current run leaves
  // out is written ~edge, so that reading an incidence tells both; a neighbour is written
  // ~neighbour where the last search found the incidence a back edge from a descendant.
  std::vector<std::pair<int, int>> incidences_;
  std::vector<int> incidence_start_;
  state spare_;
  // The previous run: its serial, its removed edges, and its search's roots (place in the vertex
  // order, first number).
  std::uint64_t serial_ = 0;
  std::vector<int> last_removed_;
  std::vector<std::pair<int, int>> search_roots_;
  std::vector<int> changed_;
  std::vector<char> was_active_;
};

// Runs the embedder over the edges whose mask entry is true. Self-loops and every edge whose
// endpoint pair already occurred at a lower masked edge take no part. Without `rotation_wanted`
// a planar outcome comes without its rotation system.
outcome run(const sink& emit, workspace& space, const std::vector<bool>& mask, bool rotation_wanted = true);
outcome run(const sink& emit, const Graph::t& graph, const std::vector<bool>& mask);

// Builds a trace event and hands it to the state's sink; nothing is built without a sink.
void event(const state& s, const char* kind, std::initializer_list<int> vertices, std::initializer_list<int> edges);

// The back edges whose upper end is v: pairs (descendant, edge), in v's adjacency order.
std::span<const std::pair<int, int>> back_edges(const state& s, int v);
// The vertex's pertinent roots in queue order.
std::vector<int> roots(const state& s, int vertex);

// The list primitives and the activity tests, inline: the embedder runs them at every step.
inline int link(const state& s, int node, int side) { return side == 0 ? s.next_link[node] : s.prev_link[node]; }
inline void set_link(state& s, int node, int side, int to) {
  if (side == 0)
    s.next_link[node] = to;
  else
    s.prev_link[node] = to;
}
inline bool empty(const state& s, int owner) { return s.next_link[s.head(owner)] == s.head(owner); }
std::vector<int> darts(const state& s, int owner);
inline void insert(state& s, int owner, int side, int dart) {
  const int h = s.head(owner);
  const int old = link(s, h, side);
  set_link(s, h, side, dart);
  set_link(s, dart, 1 - side, h);
  set_link(s, dart, side, old);
  set_link(s, old, 1 - side, dart);
  s.owner[dart] = owner;
}
void remove(state& s, int dart);
void invert(state& s, int owner);
void add_edge(state& s, int slot, int owner_a, int side_a, int owner_b, int side_b);
// One step along the external face: (next owner, direction by which it was entered).
inline std::pair<int, int> successor(const state& s, int owner, int direction) {
  const int d = link(s, s.head(owner), 1 - direction);
  const int twin = d ^ 1;
  const int y = s.owner[twin];
  const int h = s.head(y);
  const int first = s.next_link[h];
  const int last = s.prev_link[h];
  if (first == last) return {y, direction};
  return {y, twin == first ? 0 : 1};
}
inline bool roots_empty(const state& s, int vertex) { return s.roots_first[vertex] == -1; }
int root_head(state& s, int vertex);
inline bool pertinent(const state& s, int vertex) { return s.pertinent_edge[vertex] >= 0 || !roots_empty(s, vertex); }
inline bool external_active(const state& s, int v, int w) {
  if (s.least_ancestor[w] < s.dfs(v)) return true;
  const int head = s.separated_head[w];
  return head != -1 && s.lowpoint[head] < s.dfs(v);
}
inline bool active(const state& s, int v, int w) { return w < s.vertex_count && (pertinent(s, w) || external_active(s, v, w)); }

}  // namespace Vannic::Boyer_myrvold
