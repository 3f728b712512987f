#include "planarity/untangle_rearrange.hpp"

#include <algorithm>

namespace Vannic::Untangle_rearrange {

namespace {

std::size_t at(int index) { return static_cast<std::size_t>(index); }

}  // namespace

vertex_pair key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

planar_map prepare(const Graph::t& graph, const embedding& rotation) {
  if (!Planarity::verify_embedding(graph, rotation))
    throw Invalid_argument("Untangle requires a valid planar embedding of this graph");
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  planar_map map;
  map.graph = &graph;
  map.edge_count = m;

  // The simple graph: the first edge between each pair of distinct vertices.
  std::vector<char> kept(at(m), 0);
  map.pair_darts.reserve(at(m) + 3 * at(n));
  for (int e = 0; e < m; ++e) {
    const auto& edge = graph.edge(e);
    if (edge.from != edge.to && map.pair_darts.emplace(key(edge.from, edge.to), 2 * e).second) kept[at(e)] = 1;
  }

  const std::size_t darts = 2 * at(m) + 6 * at(n);
  map.origin.assign(darts, -1);
  map.rotation_next.assign(darts, -1);
  map.rotation_prev.assign(darts, -1);
  map.first_dart.assign(at(n), -1);
  for (int v = 0; v < n; ++v) {
    int first = -1;
    int previous = -1;
    for (int d : rotation[at(v)]) {
      if (!kept[at(d / 2)]) continue;
      map.origin[at(d)] = v;
      if (first < 0) {
        first = d;
      } else {
        map.rotation_next[at(previous)] = d;
        map.rotation_prev[at(d)] = previous;
      }
      previous = d;
    }
    if (first < 0) continue;
    map.first_dart[at(v)] = first;
    map.rotation_next[at(previous)] = first;
    map.rotation_prev[at(first)] = previous;
  }

  // Components, numbered by their first vertex in the vertex order.
  std::vector<int> component(at(n), -1);
  std::vector<int> stack;
  int count = 0;
  for (int root : graph.vertex_order()) {
    if (component[at(root)] >= 0) continue;
    component[at(root)] = count;
    stack.push_back(root);
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (int d : incidences(map, v)) {
        const int w = target(map, d);
        if (component[at(w)] >= 0) continue;
        component[at(w)] = count;
        stack.push_back(w);
      }
    }
    ++count;
  }
  map.members.resize(at(count));
  for (int v : graph.vertex_order()) map.members[at(component[at(v)])].push_back(v);

  // Faces, in the order their first dart is met.
  map.faces.resize(at(count));
  std::vector<char> visited(2 * at(m), 0);
  for (int c = 0; c < count; ++c) {
    auto& found = map.faces[at(c)];
    for (int v : map.members[at(c)]) {
      for (int d : incidences(map, v)) {
        if (visited[at(d)]) continue;
        found.push_back(walk_face(map, d));
        for (int x : found.back()) visited[at(x)] = 1;
      }
    }
    if (found.empty()) found.emplace_back();
  }
  return map;
}

std::vector<std::vector<face>> faces(const Graph::t& graph, const embedding& rotation) {
  const planar_map map = prepare(graph, rotation);
  std::vector<std::vector<face>> out;
  out.reserve(map.members.size());
  for (std::size_t c = 0; c < map.members.size(); ++c) {
    const int first = map.members[c].front();
    auto& listed = out.emplace_back();
    listed.reserve(map.faces[c].size());
    for (const auto& darts : map.faces[c]) listed.push_back(face_of_boundary(map, first, darts));
  }
  return out;
}

dart_list walk_face(const planar_map& map, int dart) {
  dart_list out{dart};
  for (int d = map.rotation_next[at(dart ^ 1)]; d != dart; d = map.rotation_next[at(d ^ 1)]) out.push_back(d);
  return out;
}

face face_of_boundary(const planar_map& map, int vertex, const dart_list& darts) {
  const Graph::t& graph = *map.graph;
  face out{graph.vertex_id(vertex), {}};
  out.boundary.reserve(darts.size());
  for (int d : darts) out.boundary.push_back({graph.edge_id(d / 2), graph.vertex_id(map.origin[at(d)])});
  return out;
}

dart_list incidences(const planar_map& map, int vertex) {
  dart_list out;
  const int first = map.first_dart[at(vertex)];
  if (first < 0) return out;
  int d = first;
  do {
    out.push_back(d);
    d = map.rotation_next[at(d)];
  } while (d != first);
  return out;
}

int dart_between(const planar_map& map, int u, int w) {
  const auto found = map.pair_darts.find(key(u, w));
  if (found == map.pair_darts.end()) throw Failure("Untangle dart lookup invariant");
  const int d = found->second;
  return map.origin[at(d)] == u ? d : d ^ 1;
}

int add_diagonal(planar_map& map, int a, int b) {
  const int u = map.origin[at(a)];
  const int w = target(map, b);
  const int p = map.rotation_prev[at(a)];
  const int back = b ^ 1;
  const int q = map.rotation_next[at(back)];
  const int k = map.edge_count;
  if (2 * at(k) + 1 >= map.origin.size()) throw Failure("Untangle face triangulation invariant");
  ++map.edge_count;
  const int d1 = 2 * k;
  const int d2 = 2 * k + 1;
  map.origin[at(d1)] = u;
  map.origin[at(d2)] = w;

  map.rotation_next[at(p)] = d1;
  map.rotation_prev[at(d1)] = p;
  map.rotation_next[at(d1)] = a;
  map.rotation_prev[at(a)] = d1;

  map.rotation_next[at(back)] = d2;
  map.rotation_prev[at(d2)] = back;
  map.rotation_next[at(d2)] = q;
  map.rotation_prev[at(q)] = d2;

  map.pair_darts[key(u, w)] = d1;
  return d1;
}

void triangulate_face(planar_map& map, const dart_list& darts) {
  const int k = static_cast<int>(darts.size());
  if (k <= 3) return;
  dart_list arr = darts;
  std::vector<int> prev(at(k));
  std::vector<int> next(at(k));
  std::vector<char> alive(at(k), 1);
  std::vector<int> queue;
  queue.reserve(3 * at(k));
  for (int i = 0; i < k; ++i) {
    prev[at(i)] = (i + k - 1) % k;
    next[at(i)] = (i + 1) % k;
    queue.push_back(i);
  }
  std::size_t head = 0;
  int remaining = k;
  while (remaining > 3) {
    if (head == queue.size()) throw Failure("Untangle face triangulation invariant");
    const int i = queue[head++];
    if (!alive[at(i)]) continue;
    const int j = prev[at(i)];
    const int l = next[at(i)];
    const int u = map.origin[at(arr[at(j)])];
    const int w = target(map, arr[at(i)]);
    if (u == w || map.pair_darts.contains(key(u, w))) continue;
    arr[at(j)] = add_diagonal(map, arr[at(j)], arr[at(i)]);
    alive[at(i)] = 0;
    next[at(j)] = l;
    prev[at(l)] = j;
    --remaining;
    queue.push_back(j);
    queue.push_back(l);
  }
}

}  // namespace Vannic::Untangle_rearrange
