/*
 * Measures a graph's structure and turns the summary into JSON. The entry point flattens the
 * graph's adjacency into Neighbours arrays, runs separate counting, cycle and colouring routines
 * over them, and picks the enum values from their answers. The routines share only these read-only
 * inputs; each keeps its own marks, degrees or colours. The undirected cycle test reads the graph
 * itself, because it needs edge numbers, which Neighbours drops.
 */
#include "properties.hpp"

#include <deque>
#include <utility>

namespace Vannic::Properties {

namespace {

// Appends the lists in vertex order, so closing a list is one push of the current length. Lists of
// sizes 2, 0 and 1 give start = {0, 2, 2, 3}; the leading 0 comes from the struct's default, and
// pushing it here as well would shift every list.
template <class Select>
Neighbours neighbours(const Graph::t& graph, Select&& adjacency) {
  Neighbours result;
  result.start.reserve(static_cast<std::size_t>(graph.vertex_count()) + 1);
  std::size_t total = 0;
  for (int v = 0; v < graph.vertex_count(); ++v) total += adjacency(v).size();
  result.entries.reserve(total);
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (const Graph::Adjacency& entry : adjacency(v)) result.entries.push_back(entry.neighbour);
    result.start.push_back(static_cast<int>(result.entries.size()));
  }
  return result;
}

// Marks everything reachable from `s` (marking when pushed).
void mark_reachable(const Neighbours& neighbours, int s, std::vector<bool>& visited) {
  std::vector<int> stack{s};
  // Marks left by earlier calls stay in place, so the walk does not enter vertices claimed before;
  // both component counts depend on this.
  visited[static_cast<std::size_t>(s)] = true;
  while (!stack.empty()) {
    int v = stack.back();
    stack.pop_back();
    for (int u : neighbours[static_cast<std::size_t>(v)]) {
      if (!visited[static_cast<std::size_t>(u)]) {
        visited[static_cast<std::size_t>(u)] = true;
        stack.push_back(u);
      }
    }
  }
}

}  // namespace

// Each vertex still unmarked opens a new component, and the walk claims the rest of it. The lists
// must be symmetric, or the count would depend on the vertex order. No vertices give 0.
int component_count(const Neighbours& neighbours) {
  std::vector<bool> visited(neighbours.size(), false);
  int count = 0;
  for (std::size_t s = 0; s < neighbours.size(); ++s) {
    if (visited[s]) continue;
    ++count;
    mark_reachable(neighbours, static_cast<int>(s), visited);
  }
  return count;
}

// Kosaraju's two passes: order the vertices by when their search over `out` finishes, then walk
// that order backwards, marking over `in`, which must hold the same edges reversed. For 0→1, 1→0,
// 1→2 the finishing order is 2, 1, 0; from 0 the reversed edges reach 1 but not 2, so the answer
// is 2.
int strong_component_count(const Neighbours& out, const Neighbours& in) {
  const std::size_t n = out.size();
  std::vector<bool> visited(n, false);
  std::vector<int> finishing;  // first finished first; walked backwards below
  finishing.reserve(n);
  struct Frame {
    int vertex;
    std::size_t next;  // index into the vertex's out-neighbours
  };
  for (std::size_t s = 0; s < n; ++s) {
    if (visited[s]) continue;
    visited[s] = true;
    std::vector<Frame> stack{{static_cast<int>(s), 0}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      const auto& list = out[static_cast<std::size_t>(top.vertex)];
      if (top.next == list.size()) {
        finishing.push_back(top.vertex);
        stack.pop_back();
        continue;
      }
      // The index advances before the push below, which may reallocate the stack and leave `top`
      // dangling; nothing may read `top` after it.
      int u = list[top.next++];
      if (!visited[static_cast<std::size_t>(u)]) {
        visited[static_cast<std::size_t>(u)] = true;
        stack.push_back({u, 0});
      }
    }
  }
  std::fill(visited.begin(), visited.end(), false);
  int count = 0;
  for (auto it = finishing.rbegin(); it != finishing.rend(); ++it) {
    if (visited[static_cast<std::size_t>(*it)]) continue;
    ++count;
    mark_reachable(in, *it, visited);
  }
  return count;
}

// Kahn's algorithm: removes vertices with no incoming edge left until none remains. Vertices on a
// cycle never drop to zero, nor does a vertex with a self-loop, so they stay uncounted.
bool directed_cyclic(const Neighbours& out) {
  const std::size_t n = out.size();
  std::vector<int> in_degree(n, 0);
  // Parallel edges count once each here and are taken off once each below, so the two tallies
  // match.
  for (int u : out.entries) ++in_degree[static_cast<std::size_t>(u)];
  std::deque<int> queue;
  for (std::size_t v = 0; v < n; ++v)
    if (in_degree[v] == 0) queue.push_back(static_cast<int>(v));
  std::size_t count = 0;
  while (!queue.empty()) {
    int v = queue.front();
    queue.pop_front();
    ++count;
    for (int u : out[static_cast<std::size_t>(v)])
      if (--in_degree[static_cast<std::size_t>(u)] == 0) queue.push_back(u);
  }
  return count < n;
}

// Marks a vertex when it is popped, not when pushed, so one reached over two different edges is
// popped a second time already marked, and that second arrival proves a cycle.
bool undirected_cyclic(const Graph::t& graph) {
  const int n = graph.vertex_count();
  std::vector<bool> visited(static_cast<std::size_t>(n), false);
  bool found = false;
  // A vertex with the edge it was reached through (-1 for none).
  std::vector<std::pair<int, int>> stack;
  for (int s = 0; s < n && !found; ++s) {
    if (visited[static_cast<std::size_t>(s)]) continue;
    stack.assign(1, {s, -1});
    while (!stack.empty() && !found) {
      auto [v, via] = stack.back();
      stack.pop_back();
      if (visited[static_cast<std::size_t>(v)]) {
        found = true;
        break;
      }
      visited[static_cast<std::size_t>(v)] = true;
      for (const Graph::Adjacency& entry : graph.incident(v)) {
        if (entry.neighbour == v) {
          found = true;
          break;
        }
        // Compares edges, not neighbours: only the edge just used is skipped, so a second parallel
        // edge back to the same vertex still counts as a cycle.
        if (entry.edge == via) continue;
        stack.push_back({entry.neighbour, entry.edge});
      }
    }
  }
  return found;
}

// Two-colours each component breadth first. The path 0-1-2 gets 0, 1, 0; closing it into a
// triangle makes 0 and 2 clash. A self-loop clashes with its own vertex at once, and an empty
// graph is bipartite.
bool bipartite(const Neighbours& neighbours) {
  const std::size_t n = neighbours.size();
  std::vector<int> colour(n, -1);
  for (std::size_t s = 0; s < n; ++s) {
    if (colour[s] != -1) continue;
    colour[s] = 0;
    std::deque<int> queue{static_cast<int>(s)};
    while (!queue.empty()) {
      int v = queue.front();
      queue.pop_front();
      for (int u : neighbours[static_cast<std::size_t>(v)]) {
        int& c = colour[static_cast<std::size_t>(u)];
        if (c == -1) {
          c = 1 - colour[static_cast<std::size_t>(v)];
          queue.push_back(u);
        } else if (c == colour[static_cast<std::size_t>(v)]) {
          return false;
        }
      }
    }
  }
  return true;
}

t analyze(const Graph::t& graph) {
  const int n = graph.vertex_count();
  Neighbours undirected = neighbours(graph, [&](int v) { return graph.incident(v); });
  const int weak = component_count(undirected);
  t result{};
  result.directed = graph.directed();
  if (!graph.directed()) {
    result.components = weak;
    result.cyclic = undirected_cyclic(graph);
    result.bipartite = bipartite(undirected);
    // An acyclic graph with one component is a tree, so a single vertex is one too; no vertices
    // give zero components and hence a forest.
    result.tree_forest = result.cyclic ? Tree_forest::neither : (n >= 1 && weak == 1 ? Tree_forest::tree : Tree_forest::forest);
    result.connectivity = n == 0 ? Connectivity::empty : weak == 1 ? Connectivity::connected : Connectivity::disconnected;
    return result;
  }
  Neighbours out = neighbours(graph, [&](int v) { return graph.outgoing(v); });
  Neighbours in = neighbours(graph, [&](int v) { return graph.incoming(v); });
  const int strong = strong_component_count(out, in);
  result.components = strong;
  result.cyclic = directed_cyclic(out);
  // The order of the tests matters: a strongly connected graph is also weakly connected, so strong
  // has to be asked first.
  result.connectivity = n == 0        ? Connectivity::empty
                        : strong == 1 ? Connectivity::strong
                        : weak == 1   ? Connectivity::weak
                                      : Connectivity::disconnected;
  return result;
}

Json::Value to_json(const t& p, Json::Allocator& allocator) {
  const char* connectivity = "—";
  switch (p.connectivity) {
    case Connectivity::empty: connectivity = "—"; break;
    case Connectivity::connected: connectivity = "Connected"; break;
    case Connectivity::strong: connectivity = "Strong"; break;
    case Connectivity::weak: connectivity = "Weak"; break;
    case Connectivity::disconnected: connectivity = "Disconnected"; break;
  }
  // Stays null for directed graphs, whose optional fields are never filled in.
  Json::Value tree_forest = Json::null();
  if (p.tree_forest) {
    // StringRef keeps a pointer instead of copying, which suits string literals because they live
    // as long as the program.
    tree_forest = Json::Value(rapidjson::StringRef(*p.tree_forest == Tree_forest::tree     ? "Tree"
                                                   : *p.tree_forest == Tree_forest::forest ? "Forest"
                                                                                           : "Neither"));
  }
  Json::Value bipartite = Json::null();
  if (p.bipartite) bipartite = Json::Value(rapidjson::StringRef(*p.bipartite ? "Yes" : "No"));
  return Json::Object(allocator)
      .add("directed", p.directed)
      .add("connectivity", connectivity)
      .add("componentsLabel", p.directed ? "Strong components" : "Components")
      .add("components", p.components)
      .add("cycles", p.cyclic ? "Cyclic" : p.directed ? "DAG" : "Acyclic")
      .add("bipartite", std::move(bipartite))
      .add("treeForest", std::move(tree_forest))
      .take();
}

}  // namespace Vannic::Properties
