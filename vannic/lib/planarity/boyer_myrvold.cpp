#include "planarity/boyer_myrvold.hpp"

#include <algorithm>
#include <unordered_set>

namespace Vannic::Boyer_myrvold {

namespace {

// The dart of graph edge e at vertex v (e is not a self-loop).
int dart_at(const Graph::t& graph, int e, int v) { return graph.edge(e).from == v ? 2 * e : 2 * e + 1; }

std::uint64_t pair_key(int a, int b) {
  auto lo = static_cast<std::uint64_t>(std::min(a, b));
  auto hi = static_cast<std::uint64_t>(std::max(a, b));
  return (lo << 32) | hi;
}

[[noreturn]] void invariant(const char* message) { throw Failure(message); }

state make_state(const sink& emit, const Graph::t& graph, const std::vector<bool>& mask) {
  state s;
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  s.graph = &graph;
  s.vertex_count = n;
  s.edge_count = m;
  s.active.assign(m, false);
  std::unordered_set<std::uint64_t> pairs;
  pairs.reserve(static_cast<std::size_t>(m));
  for (int e = 0; e < m; ++e) {
    const auto& edge = graph.edge(e);
    if (mask[e] && edge.from != edge.to && pairs.insert(pair_key(edge.from, edge.to)).second) s.active[e] = true;
  }
  s.dfs_index.assign(n, -1);
  s.vertex_at.assign(n, 0);
  s.parent.assign(n, -1);
  s.parent_edge.assign(n, -1);
  s.lowpoint.assign(n, n);
  s.least_ancestor.assign(n, n);
  s.children.assign(n, {});
  s.back_edges.assign(n, {});
  const int links = 2 * m + 6 * n;
  s.next_link.resize(links);
  s.prev_link.resize(links);
  for (int i = 0; i < links; ++i) s.next_link[i] = s.prev_link[i] = i;
  s.owner.assign(2 * m + 4 * n, -1);
  s.next_slot = m;
  s.separate.assign(n, false);
  s.flipped.assign(n, false);
  s.separated_head.assign(n, -1);
  s.separated_next.assign(n, -1);
  s.separated_prev.assign(n, -1);
  s.roots_front.assign(n, {});
  s.roots_back.assign(n, {});
  s.visited.assign(2 * n, -1);
  s.pertinent_edge.assign(n, -1);
  s.emit = emit;
  return s;
}

void depth_first(state& s, const std::vector<std::vector<Graph::Adjacency>>& adjacency) {
  const Graph::t& graph = *s.graph;
  int next_number = 0;
  auto discover = [&](int u) {
    s.dfs_index[u] = next_number;
    s.vertex_at[next_number] = u;
    ++next_number;
    s.lowpoint[u] = s.dfs_index[u];
    event(s, "discover", {u}, {});
  };
  std::vector<std::pair<int, std::size_t>> stack;
  for (int root : graph.vertex_order()) {
    if (s.dfs_index[root] != -1) continue;
    discover(root);
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto& [u, position] = stack.back();
      if (position == adjacency[u].size()) {
        const int finished = u;
        stack.pop_back();
        const int p = s.parent[finished];
        if (p != -1) s.lowpoint[p] = std::min(s.lowpoint[p], s.lowpoint[finished]);
        continue;
      }
      const auto [w, e] = adjacency[u][position++];
      if (e == s.parent_edge[u]) continue;
      if (s.dfs_index[w] == -1) {
        const int from = u;
        s.parent[w] = from;
        s.parent_edge[w] = e;
        s.children[from].push_back(w);
        discover(w);
        stack.emplace_back(w, 0);
      } else if (s.dfs_index[w] < s.dfs_index[u]) {
        s.least_ancestor[u] = std::min(s.least_ancestor[u], s.dfs_index[w]);
        s.lowpoint[u] = std::min(s.lowpoint[u], s.dfs_index[w]);
      }
    }
  }
  for (int v = 0; v < s.vertex_count; ++v)
    for (const auto& [w, e] : adjacency[v])
      if (s.dfs_index[w] > s.dfs_index[v] && e != s.parent_edge[w]) s.back_edges[v].emplace_back(w, e);
}

// Each vertex's separated child list, sorted by lowpoint, ties by DFS number.
void build_separated_lists(state& s) {
  const int n = s.vertex_count;
  std::vector<std::vector<int>> buckets(n);
  for (int i = 0; i < n; ++i) {
    const int u = s.vertex_at[i];
    if (s.parent[u] != -1) buckets[s.lowpoint[u]].push_back(u);
  }
  std::vector<int> tail(n, -1);
  for (const auto& bucket : buckets)
    for (int u : bucket) {
      const int p = s.parent[u];
      s.separated_prev[u] = tail[p];
      if (tail[p] == -1)
        s.separated_head[p] = u;
      else
        s.separated_next[tail[p]] = u;
      tail[p] = u;
    }
}

void unlink_separated(state& s, int w, int c) {
  const int prev = s.separated_prev[c];
  const int next = s.separated_next[c];
  if (prev != -1)
    s.separated_next[prev] = next;
  else if (s.separated_head[w] == c)
    s.separated_head[w] = next;
  if (next != -1) s.separated_prev[next] = prev;
  s.separated_prev[c] = s.separated_next[c] = -1;
}

void merge(state& s, const merge_frame& frame) {
  const int n = s.vertex_count;
  const int w = frame.vertex;
  const int r = frame.root;
  const int c = r - n;
  if (frame.vertex_side == frame.root_side) {
    invert(s, r);
    s.flipped[c] = !s.flipped[c];
    event(s, "flip-component", {w, c}, {});
  }
  for (int d : darts(s, r)) s.owner[d] = w;
  if (!empty(s, r)) {
    const int hr = s.head(r);
    const int hw = s.head(w);
    const int first = s.next_link[hr];
    const int last = s.prev_link[hr];
    if (frame.vertex_side == 0) {
      const int old_first = s.next_link[hw];
      s.next_link[hw] = first;
      s.prev_link[first] = hw;
      s.next_link[last] = old_first;
      s.prev_link[old_first] = last;
    } else {
      const int old_last = s.prev_link[hw];
      s.next_link[old_last] = first;
      s.prev_link[first] = old_last;
      s.next_link[last] = hw;
      s.prev_link[hw] = last;
    }
    s.next_link[hr] = s.prev_link[hr] = hr;
  }
  s.separate[c] = false;
  root_head(s, w);
  s.roots_front[w].pop_front();
  unlink_separated(s, w, c);
  event(s, "merge-component", {w, c}, {});
}

void walkup(state& s, int v, int w, int e) {
  const int n = s.vertex_count;
  const int number = s.dfs(v);
  event(s, "walkup", {v, w}, {e});
  s.pertinent_edge[w] = e;
  int x = w, x_dir = 1;
  int y = w, y_dir = 0;
  while (x != v) {
    if (s.visited[x] == number || s.visited[y] == number) break;
    s.visited[x] = s.visited[y] = number;
    const int z = x >= n ? x : (y >= n ? y : -1);
    if (z != -1) {
      const int c = z - n;
      const int p = s.parent[c];
      if (p != v) {
        if (s.lowpoint[c] < number)
          s.roots_back[p].push_back(z);
        else
          s.roots_front[p].push_front(z);
      }
      x = p, x_dir = 1;
      y = p, y_dir = 0;
    } else {
      std::tie(x, x_dir) = successor(s, x, x_dir);
      std::tie(y, y_dir) = successor(s, y, y_dir);
    }
  }
}

// From a child bicomp root, the first active owner along the external face (or the root again).
std::pair<int, int> find_active(const state& s, int v, int root, int direction) {
  auto [x, x_dir] = successor(s, root, direction);
  while (x != root && !active(s, v, x)) std::tie(x, x_dir) = successor(s, x, x_dir);
  return {x, x_dir};
}

std::optional<int> walkdown(state& s, int v, int c) {
  const int n = s.vertex_count;
  const int r = n + c;
  event(s, "walkdown", {v, c}, {});
  std::vector<merge_frame> frames;
  for (int dir = 0; dir <= 1; ++dir) {
    auto [w, w_side] = successor(s, r, 1 - dir);
    while (w != r) {
      if (w >= n) invariant("Boyer-Myrvold walkdown invariant");
      if (s.pertinent_edge[w] >= 0) {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) merge(s, *it);
        frames.clear();
        const int e = s.pertinent_edge[w];
        insert(s, r, dir, dart_at(*s.graph, e, v));
        insert(s, w, w_side, dart_at(*s.graph, e, w));
        event(s, "embed-edge", {v, w}, {e});
        s.pertinent_edge[w] = -1;
      }
      if (!roots_empty(s, w)) {
        const int r2 = root_head(s, w);
        const auto xa = find_active(s, v, r2, 1);
        const auto xb = find_active(s, v, r2, 0);
        auto internally_pertinent = [&](int x) { return x < n && pertinent(s, x) && !external_active(s, v, x); };
        bool take_a;
        if (internally_pertinent(xa.first))
          take_a = true;
        else if (internally_pertinent(xb.first))
          take_a = false;
        else
          take_a = xa.first < n && pertinent(s, xa.first);
        frames.push_back({w, w_side, r2, take_a ? 0 : 1});
        std::tie(w, w_side) = take_a ? xa : xb;
      } else if (external_active(s, v, w)) {
        if (frames.empty() && s.lowpoint[c] < s.dfs(v)) {
          if (s.next_slot >= s.edge_count + 2 * n) invariant("Boyer-Myrvold short-circuit invariant");
          add_edge(s, s.next_slot, r, dir, w, w_side);
          ++s.next_slot;
        }
        break;
      } else {
        std::tie(w, w_side) = successor(s, w, w_side);
      }
    }
    if (!frames.empty()) return frames.back().root;
  }
  return std::nullopt;
}

void orient(state& s) {
  for (int slot = s.edge_count; slot < s.next_slot; ++slot) {
    remove(s, 2 * slot);
    remove(s, 2 * slot + 1);
  }
  std::vector<bool> reversed(s.vertex_count, false);
  for (int i = 0; i < s.vertex_count; ++i) {
    const int v = s.vertex_at[i];
    const int p = s.parent[v];
    const bool inherited = p != -1 && !s.separate[v] && reversed[p];
    reversed[v] = s.flipped[v] != inherited;
    if (reversed[v]) invert(s, v);
  }
}

}  // namespace

void event(const state& s, std::string kind, std::vector<int> vertices, std::vector<int> edges) {
  if (s.emit) s.emit(trace_event{std::move(kind), std::move(vertices), std::move(edges)});
}

int link(const state& s, int node, int side) { return side == 0 ? s.next_link[node] : s.prev_link[node]; }

void set_link(state& s, int node, int side, int to) {
  if (side == 0)
    s.next_link[node] = to;
  else
    s.prev_link[node] = to;
}

bool empty(const state& s, int owner) { return s.next_link[s.head(owner)] == s.head(owner); }

std::vector<int> darts(const state& s, int owner) {
  std::vector<int> out;
  const int h = s.head(owner);
  for (int node = s.next_link[h]; node != h; node = s.next_link[node]) out.push_back(node);
  return out;
}

void insert(state& s, int owner, int side, int dart) {
  const int h = s.head(owner);
  const int old = link(s, h, side);
  set_link(s, h, side, dart);
  set_link(s, dart, 1 - side, h);
  set_link(s, dart, side, old);
  set_link(s, old, 1 - side, dart);
  s.owner[dart] = owner;
}

void remove(state& s, int dart) {
  const int prev = s.prev_link[dart];
  const int next = s.next_link[dart];
  s.next_link[prev] = next;
  s.prev_link[next] = prev;
}

void invert(state& s, int owner) {
  const int h = s.head(owner);
  int node = h;
  do {
    std::swap(s.next_link[node], s.prev_link[node]);
    node = s.prev_link[node];
  } while (node != h);
}

void add_edge(state& s, int slot, int owner_a, int side_a, int owner_b, int side_b) {
  insert(s, owner_a, side_a, 2 * slot);
  insert(s, owner_b, side_b, 2 * slot + 1);
}

std::pair<int, int> successor(const state& s, int owner, int direction) {
  const int d = link(s, s.head(owner), 1 - direction);
  const int twin = d ^ 1;
  const int y = s.owner[twin];
  const int h = s.head(y);
  const int first = s.next_link[h];
  const int last = s.prev_link[h];
  if (first == last) return {y, direction};
  return {y, twin == first ? 0 : 1};
}

bool roots_empty(const state& s, int vertex) { return s.roots_front[vertex].empty() && s.roots_back[vertex].empty(); }

int root_head(state& s, int vertex) {
  auto& front = s.roots_front[vertex];
  auto& back = s.roots_back[vertex];
  if (front.empty()) {
    front.assign(back.begin(), back.end());
    back.clear();
  }
  if (front.empty()) invariant("Boyer-Myrvold pertinent root invariant");
  return front.front();
}

bool pertinent(const state& s, int vertex) { return s.pertinent_edge[vertex] >= 0 || !roots_empty(s, vertex); }

bool external_active(const state& s, int v, int w) {
  if (s.least_ancestor[w] < s.dfs(v)) return true;
  const int head = s.separated_head[w];
  return head != -1 && s.lowpoint[head] < s.dfs(v);
}

bool active(const state& s, int v, int w) { return w < s.vertex_count && (pertinent(s, w) || external_active(s, v, w)); }

outcome run(const sink& emit, const Graph::t& graph, const std::vector<bool>& mask) {
  if (static_cast<int>(mask.size()) != graph.edge_count()) throw Invalid_argument("planarity edge mask length");
  state s = make_state(emit, graph, mask);
  const int n = s.vertex_count;

  std::vector<std::vector<Graph::Adjacency>> adjacency(n);
  for (int v = 0; v < n; ++v)
    for (const auto& entry : graph.incident(v))
      if (s.active[entry.edge]) adjacency[v].push_back(entry);
  depth_first(s, adjacency);
  build_separated_lists(s);

  std::optional<std::pair<int, int>> blocked;
  for (int i = n - 1; i >= 0 && !blocked; --i) {
    const int v = s.vertex_at[i];
    for (int c : s.children[v]) {
      s.separate[c] = true;
      const int e = s.parent_edge[c];
      insert(s, n + c, 0, dart_at(graph, e, v));
      insert(s, c, 0, dart_at(graph, e, c));
    }
    for (const auto& [w, e] : s.back_edges[v]) walkup(s, v, w, e);
    for (int c : s.children[v]) {
      if (auto root = walkdown(s, v, c)) {
        blocked.emplace(v, *root);
        break;
      }
    }
    if (blocked) break;
    for (const auto& [w, e] : s.back_edges[v]) {
      if (s.pertinent_edge[w] < 0) continue;
      int c = w;
      while (s.parent[c] != v) c = s.parent[c];
      blocked.emplace(v, n + c);
      break;
    }
  }

  orient(s);

  if (!blocked) {
    embedding rotation(n);
    for (int v = 0; v < n; ++v) rotation[v] = darts(s, v);
    for (int i = 0; i < n; ++i) {
      const int c = s.vertex_at[i];
      if (s.parent[c] == -1 || !s.separate[c]) continue;
      auto root_darts = darts(s, n + c);
      auto& list = rotation[s.parent[c]];
      list.insert(list.begin(), root_darts.begin(), root_darts.end());
    }
    return planar{std::move(rotation)};
  }
  const auto [v, root] = *blocked;
  event(s, "blocked", {v, s.parent[root - n]}, {});
  return nonplanar{std::move(s), v, root};
}

}  // namespace Vannic::Boyer_myrvold
