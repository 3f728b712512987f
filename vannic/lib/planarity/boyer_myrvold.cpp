#include "planarity/boyer_myrvold.hpp"

#include <algorithm>

namespace Vannic::Boyer_myrvold {

namespace {

// The dart of graph edge e at vertex v (e is not a self-loop).
int dart_at(const state& s, int e, int v) { return (*s.ends)[e].first == v ? 2 * e : 2 * e + 1; }

[[noreturn]] void invariant(const char* message) { throw Failure(message); }

// Fills the state for a run over the masked edges, reusing its arrays. With `keep_search` the
// arrays the depth-first search fills keep the previous run's search, which the new one resumes.
void reset(state& s, const sink& emit, const Graph::t& graph, bool keep_search) {
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  s.graph = &graph;
  s.vertex_count = n;
  s.edge_count = m;
  if (!keep_search) {
    s.dfs_index.assign(n, -1);
    s.vertex_at.assign(n, 0);
    s.parent.assign(n, -1);
    s.parent_edge.assign(n, -1);
    s.lowpoint.assign(n, n);
    s.least_ancestor.assign(n, n);
    s.first_child.assign(n, -1);
    s.last_child.assign(n, -1);
    s.next_sibling.assign(n, -1);
  }
  s.back_edge_start.assign(n + 1, 0);
  s.back_edge_list.clear();
  const int links = 2 * m + 6 * n;
  s.next_link.resize(links);
  s.prev_link.resize(links);
  for (int i = 0; i < links; ++i) s.next_link[i] = s.prev_link[i] = i;
  s.owner.assign(2 * m + 4 * n, -1);
  s.next_slot = m;
  s.separate.assign(n, 0);
  s.flipped.assign(n, 0);
  s.separated_head.assign(n, -1);
  s.separated_next.assign(n, -1);
  s.separated_prev.assign(n, -1);
  s.roots_first.assign(n, -1);
  s.roots_last.assign(n, -1);
  s.root_value.clear();
  s.root_next.clear();
  s.root_prev.clear();
  s.visited.assign(2 * n, -1);
  s.pertinent_edge.assign(n, -1);
  s.emit = emit;
}

}  // namespace

// The search keeps what it reads of a vertex in its frame while the vertex is on the stack, and
// each vertex's number beside its incidences' start, so that meeting a vertex reads one place:
// on a large graph every other read would be a cache miss. What a vertex's parent had read when
// it took the edge to the vertex is kept by DFS number, so that a resumed search rebuilds its
// stack at the departure from those records alone: the path from the departure's top up to its
// root.
void workspace::depth_first(state& s, const departure* from) {
  const Graph::t& graph = *s.graph;
  const int n = s.vertex_count;
  auto& slot = s.dfs_slot;
  auto& entries = s.dfs_entries;
  auto& finished = s.dfs_finished;
  auto& stack = s.dfs_stack;
  stack.clear();
  const auto& order = graph.vertex_order();
  std::size_t next_root = 0;
  int next_number = 0;
  if (!from) {
    slot.resize(static_cast<std::size_t>(n) + 1);
    entries.resize(static_cast<std::size_t>(n));
    finished.resize(static_cast<std::size_t>(n));
    for (int v = 0; v <= n; ++v) slot[v] = {-1, incidence_start_[v]};
    search_roots_.clear();
  } else if (from->kept < n) {
    const int kept = next_number = from->kept;
    for (int k = from->kept; k < n; ++k) slot[s.vertex_at[k]].first = -1;
    while (search_roots_.back().second >= kept) search_roots_.pop_back();
    next_root = static_cast<std::size_t>(search_roots_.back().first) + 1;
    // The top's frame, then its ancestors' frames as each took the edge down the path.
    const int root_number = search_roots_.back().second;
    auto parent_frame = [&](int number, int last_child) {
      const dfs_entry& e = entries[static_cast<std::size_t>(number)];
      const dfs_entry& pe = entries[static_cast<std::size_t>(e.parent_number)];
      return dfs_frame{s.vertex_at[e.parent_number], e.parent_number, pe.edge, e.position, pe.end, e.lowpoint, e.least_ancestor,
                       last_child};
    };
    std::vector<dfs_frame>& path = s.resume_path;
    path.clear();
    if (from->top != -1) {
      const int number = slot[from->top].first;
      const dfs_entry& e = entries[static_cast<std::size_t>(number)];
      path.push_back({from->top, number, e.edge, slot[from->top].second, e.end, number, n, -1});
    } else {
      path.push_back(parent_frame(kept, entries[static_cast<std::size_t>(kept)].previous_child));
    }
    for (int below = path.back().number; below != root_number; below = path.back().number)
      path.push_back(parent_frame(below, s.vertex_at[below]));
    stack.assign(path.rbegin(), path.rend());
  } else {
    return back_edges_of_marks(s);
  }
  auto discover = [&](int u, const dfs_frame* parent, int parent_edge) {
    const int end = slot[u + 1].second;
    entries[static_cast<std::size_t>(next_number)] =
        parent ? dfs_entry{parent_edge, end, parent->number, parent->position, parent->lowpoint, parent->least_ancestor, parent->last_child}
               : dfs_entry{-1, end, -1, -1, -1, -1, -1};
    slot[u].first = next_number;
    s.vertex_at[next_number] = u;
    stack.push_back({u, next_number, parent_edge, slot[u].second, end, next_number, n, -1});
    ++next_number;
    // The numbers of u's neighbours are scattered over memory: asked for together, their reads
    // overlap instead of each waiting for the walk to reach it.
    for (int place = slot[u].second; place < end; ++place) {
      const int seen = incidences_[place].first;
      __builtin_prefetch(&slot[seen < 0 ? ~seen : seen]);
    }
    event(s, "discover", {u}, {});
  };
  auto walk = [&] {
    while (!stack.empty()) {
      dfs_frame& top = stack.back();
      if (top.position == top.end) {
        finished[static_cast<std::size_t>(top.number)] = {top.lowpoint, top.least_ancestor, top.last_child};
        const int low = top.lowpoint;
        stack.pop_back();
        if (!stack.empty()) stack.back().lowpoint = std::min(stack.back().lowpoint, low);
        continue;
      }
      auto& [seen, e] = incidences_[top.position++];
      if (e < 0) continue;
      // Each incidence read notes whether it is a back edge from a descendant, in place.
      const int w = seen < 0 ? ~seen : seen;
      seen = w;
      if (e == top.parent_edge) continue;
      const int number = slot[w].first;
      if (number > top.number) seen = ~w;
      if (number == -1) {
        const dfs_frame parent = top;
        top.last_child = w;
        discover(w, &parent, e);
      } else if (number < top.number) {
        top.least_ancestor = std::min(top.least_ancestor, number);
        top.lowpoint = std::min(top.lowpoint, number);
      }
    }
  };
  walk();
  for (; next_root < order.size(); ++next_root) {
    const int root = order[next_root];
    if (slot[root].first != -1) continue;
    search_roots_.emplace_back(static_cast<int>(next_root), next_number);
    discover(root, nullptr, -1);
    walk();
  }
  for (int v = 0; v < n; ++v) s.dfs_index[v] = slot[v].first;
  // The tree by vertex, from the records by number; each child list in discovery order.
  std::fill(s.first_child.begin(), s.first_child.end(), -1);
  for (int k = n - 1; k >= 0; --k) {
    const int u = s.vertex_at[k];
    const dfs_entry& e = entries[static_cast<std::size_t>(k)];
    const dfs_finish& f = finished[static_cast<std::size_t>(k)];
    const int p = e.parent_number >= 0 ? s.vertex_at[e.parent_number] : -1;
    s.parent[u] = p;
    s.parent_edge[u] = e.edge;
    s.lowpoint[u] = f.lowpoint;
    s.least_ancestor[u] = f.least_ancestor;
    s.last_child[u] = f.last_child;
    s.next_sibling[u] = -1;
    if (p != -1) {
      s.next_sibling[u] = s.first_child[p];
      s.first_child[p] = u;
    }
  }
  back_edges_of_marks(s);
}

void workspace::back_edges_of_marks(state& s) const {
  const int n = s.vertex_count;
  for (int v = 0; v < n; ++v) {
    s.back_edge_start[v] = static_cast<int>(s.back_edge_list.size());
    for (int place = incidence_start_[v]; place < incidence_start_[v + 1]; ++place) {
      const auto [seen, e] = incidences_[place];
      if (e >= 0 && seen < 0) s.back_edge_list.emplace_back(~seen, e);
    }
  }
  s.back_edge_start[n] = static_cast<int>(s.back_edge_list.size());
}

// An edge whose part changed is met first where the search reaches the earlier-numbered of its
// ends, or, when it was a tree edge, where the previous search took it. The earliest such place
// over the changed edges is where the searches part; before it they read the same.
workspace::departure workspace::first_departure(const state& s, const std::vector<int>& changed,
                                                const std::vector<char>& was_active) const {
  const int n = s.vertex_count;
  departure best{n, -1};
  long best_key = 2L * n;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const int f = changed[i];
    const auto& edge = graph_->edge(f);
    const int a = edge.from;
    const int b = edge.to;
    if (was_active[i] && (s.parent_edge[a] == f || s.parent_edge[b] == f)) {
      const int c = s.parent_edge[a] == f ? a : b;
      const int kept = s.dfs(c);
      if (2L * kept + 1 < best_key) {
        best_key = 2L * kept + 1;
        best = {kept, -1};
      }
    } else {
      const int x = s.dfs(a) < s.dfs(b) ? a : b;
      const int kept = s.dfs(x) + 1;
      if (2L * kept < best_key) {
        best_key = 2L * kept;
        best = {kept, x};
      }
    }
  }
  return best;
}

namespace {

// Each vertex's separated child list, sorted by lowpoint, ties by DFS number: a counting sort of
// the non-root vertices by lowpoint, in DFS order within a bucket. The search's records by number
// give each number's parent and lowpoint in that order.
void build_separated_lists(state& s) {
  const int n = s.vertex_count;
  const auto& entries = s.dfs_entries;
  const auto& finished = s.dfs_finished;
  s.bucket_start.assign(n + 1, 0);
  for (int i = 0; i < n; ++i)
    if (entries[i].parent_number >= 0) ++s.bucket_start[finished[i].lowpoint + 1];
  for (int b = 0; b < n; ++b) s.bucket_start[b + 1] += s.bucket_start[b];
  s.bucket_list.resize(static_cast<std::size_t>(s.bucket_start[n]));
  s.tail.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    if (entries[i].parent_number < 0) continue;
    const int b = finished[i].lowpoint;
    s.bucket_list[s.bucket_start[b] + s.tail[b]++] = s.vertex_at[i];
  }
  s.tail.assign(n, -1);
  for (int u : s.bucket_list) {
    const int p = s.parent[u];
    s.separated_prev[u] = s.tail[p];
    if (s.tail[p] == -1)
      s.separated_head[p] = u;
    else
      s.separated_next[s.tail[p]] = u;
    s.tail[p] = u;
  }
}

// The pertinent-root queue of a vertex.
void push_root(state& s, int vertex, int root, bool at_front) {
  const int node = static_cast<int>(s.root_value.size());
  s.root_value.push_back(root);
  s.root_next.push_back(-1);
  s.root_prev.push_back(-1);
  if (s.roots_first[vertex] == -1) {
    s.roots_first[vertex] = s.roots_last[vertex] = node;
  } else if (at_front) {
    s.root_next[node] = s.roots_first[vertex];
    s.root_prev[s.roots_first[vertex]] = node;
    s.roots_first[vertex] = node;
  } else {
    s.root_prev[node] = s.roots_last[vertex];
    s.root_next[s.roots_last[vertex]] = node;
    s.roots_last[vertex] = node;
  }
}

void pop_root(state& s, int vertex) {
  const int node = s.roots_first[vertex];
  const int next = s.root_next[node];
  s.roots_first[vertex] = next;
  if (next == -1)
    s.roots_last[vertex] = -1;
  else
    s.root_prev[next] = -1;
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
  for (int node = s.next_link[s.head(r)]; node != s.head(r); node = s.next_link[node]) s.owner[node] = w;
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
  s.separate[c] = 0;
  root_head(s, w);
  pop_root(s, w);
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
      if (p != v) push_root(s, p, z, s.lowpoint[c] >= number);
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
  std::vector<merge_frame>& frames = s.frames;
  frames.clear();
  for (int dir = 0; dir <= 1; ++dir) {
    auto [w, w_side] = successor(s, r, 1 - dir);
    while (w != r) {
      if (w >= n) invariant("Boyer-Myrvold walkdown invariant");
      if (s.pertinent_edge[w] >= 0) {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) merge(s, *it);
        frames.clear();
        const int e = s.pertinent_edge[w];
        insert(s, r, dir, dart_at(s, e, v));
        insert(s, w, w_side, dart_at(s, e, w));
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

// The vertices numbered below `first` were not reached by the main loop: none of them is flipped
// or separate, so none is reversed, and their lists are empty.
void orient(state& s, int first) {
  for (int slot = s.edge_count; slot < s.next_slot; ++slot) {
    remove(s, 2 * slot);
    remove(s, 2 * slot + 1);
  }
  std::vector<char>& reversed = s.reversed;
  reversed.assign(s.vertex_count, 0);
  for (int i = first; i < s.vertex_count; ++i) {
    const int v = s.vertex_at[i];
    const int p = s.parent[v];
    const bool inherited = p != -1 && !s.separate[v] && reversed[p];
    reversed[v] = s.flipped[v] != inherited;
    if (reversed[v]) invert(s, v);
  }
}

}  // namespace

void event(const state& s, const char* kind, std::initializer_list<int> vertices, std::initializer_list<int> edges) {
  if (s.emit) s.emit(trace_event{kind, std::vector<int>(vertices), std::vector<int>(edges)});
}

std::span<const std::pair<int, int>> back_edges(const state& s, int v) {
  return std::span<const std::pair<int, int>>(s.back_edge_list).subspan(
      static_cast<std::size_t>(s.back_edge_start[v]), static_cast<std::size_t>(s.back_edge_start[v + 1] - s.back_edge_start[v]));
}

std::vector<int> roots(const state& s, int vertex) {
  std::vector<int> out;
  for (int node = s.roots_first[vertex]; node != -1; node = s.root_next[node]) out.push_back(s.root_value[node]);
  return out;
}




std::vector<int> darts(const state& s, int owner) {
  std::vector<int> out;
  const int h = s.head(owner);
  for (int node = s.next_link[h]; node != h; node = s.next_link[node]) out.push_back(node);
  return out;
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



int root_head(state& s, int vertex) {
  if (s.roots_first[vertex] == -1) invariant("Boyer-Myrvold pertinent root invariant");
  return s.root_value[s.roots_first[vertex]];
}




workspace::workspace(const Graph::t& graph) : graph_(&graph) {
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  parallel_class_.assign(m, -1);
  class_next_.assign(m, -1);
  first_of_class_.assign(m, 0);
  auto ends = std::make_shared<std::vector<std::pair<int, int>>>();
  ends->reserve(static_cast<std::size_t>(m));
  for (int e = 0; e < m; ++e) ends->emplace_back(graph.edge(e).from, graph.edge(e).to);
  ends_ = std::move(ends);
  // The classes from each vertex's incidences: its edges to a higher neighbour come there in
  // ascending edge order, so the first edge to a neighbour starts a class and every later one
  // joins it. A neighbour's cell tells the vertex that met it last, that class and its last edge.
  struct meeting {
    int vertex = -1;
    int class_index = -1;
    int last_edge = -1;
  };
  std::vector<meeting> met(static_cast<std::size_t>(n));
  incidence_start_.assign(n + 1, 0);
  incidences_.reserve(2 * static_cast<std::size_t>(m));
  for (int v = 0; v < n; ++v) {
    incidence_start_[v] = static_cast<int>(incidences_.size());
    for (const auto& [w, e] : graph.incident(v)) {
      if (w == v) continue;  // self-loops take no part
      if (w > v) {
        meeting& cell = met[static_cast<std::size_t>(w)];
        if (cell.vertex != v) {
          cell = {v, class_count_++, e};
          class_first_.push_back(e);
          first_of_class_[e] = 1;
        } else {
          class_next_[cell.last_edge] = e;
          cell.last_edge = e;
        }
        parallel_class_[e] = cell.class_index;
      }
      incidences_.emplace_back(w, first_of_class_[e] ? e : ~e);
    }
  }
  class_taken_.assign(static_cast<std::size_t>(class_count_), 0);
  incidence_start_[n] = static_cast<int>(incidences_.size());
}

// The active edges: the lowest masked edge of each class. Only the classes of the edges removed
// now or by the previous run can differ from those of the whole graph, so only their marks in the
// adjacency are redone. Resuming, each of their edges' previous part is kept in `was_active_`.
void workspace::take_active(state& s, const std::vector<bool>& mask, bool resume) {
  const int m = graph_->edge_count();
  changed_.clear();
  was_active_.clear();
  std::vector<int>& redone = redone_classes_;
  redone.clear();
  auto consider = [&](int e) {
    const int c = parallel_class_[e];
    if (c < 0 || class_taken_[c]) return;
    class_taken_[c] = 1;
    redone.push_back(c);
    if (resume)
      for (int f = class_first_[c]; f != -1; f = class_next_[f]) {
        changed_.push_back(f);
        was_active_.push_back(s.active[f]);
      }
  };
  for (int e : last_removed_) consider(e);
  last_removed_.clear();
  for (int e = 0; e < m; ++e)
    if (!mask[e]) {
      last_removed_.push_back(e);
      consider(e);
    }
  s.active.assign(first_of_class_.begin(), first_of_class_.end());
  // An edge's two places, found among its ends' incidences.
  auto mark = [&](int e, bool active) {
    for (const int v : {(*ends_)[e].first, (*ends_)[e].second})
      for (int place = incidence_start_[v]; place < incidence_start_[v + 1]; ++place)
        if (int& written = incidences_[place].second; written == e || written == ~e) {
          written = active ? e : ~e;
          break;
        }
  };
  for (int c : redone) {
    bool taken = false;
    for (int e = class_first_[c]; e != -1; e = class_next_[e]) {
      const bool active = mask[e] && !taken;
      taken = taken || active;
      s.active[e] = active;
      mark(e, active);
    }
    class_taken_[c] = 0;
  }
}

// The active edges and the depth-first search of a run.
void workspace::search(state& s, const std::vector<bool>& mask, bool resume) {
  take_active(s, mask, resume);
  if (resume) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < changed_.size(); ++i) {
      if (s.active[changed_[i]] == was_active_[i]) continue;
      changed_[kept] = changed_[i];
      was_active_[kept] = was_active_[i];
      ++kept;
    }
    changed_.resize(kept);
    was_active_.resize(kept);
    const departure from = first_departure(s, changed_, was_active_);
    depth_first(s, &from);
  } else {
    depth_first(s, nullptr);
  }
  s.search_serial = ++serial_;
}

outcome run(const sink& emit, const Graph::t& graph, const std::vector<bool>& mask) {
  workspace space(graph);
  return run(emit, space, mask);
}

outcome run(const sink& emit, workspace& space, const std::vector<bool>& mask, bool rotation_wanted) {
  const Graph::t& graph = *space.graph_;
  if (static_cast<int>(mask.size()) != graph.edge_count()) throw Invalid_argument("planarity edge mask length");
  state s = std::move(space.spare_);
  space.spare_.search_serial = 0;
  const int n = graph.vertex_count();
  // Only a run without a sink resumes: a run with one reports its whole search.
  const bool resume = !emit && space.serial_ != 0 && s.search_serial == space.serial_ &&
                      static_cast<int>(s.dfs_slot.size()) == n + 1;
  reset(s, emit, graph, resume);
  s.ends = space.ends_;
  space.search(s, mask, resume);
  build_separated_lists(s);

  std::optional<std::pair<int, int>> blocked;
  for (int i = n - 1; i >= 0 && !blocked; --i) {
    const int v = s.vertex_at[i];
    for (int c = s.first_child[v]; c != -1; c = s.next_sibling[c]) {
      s.separate[c] = 1;
      const int e = s.parent_edge[c];
      insert(s, n + c, 0, dart_at(s, e, v));
      insert(s, c, 0, dart_at(s, e, c));
    }
    for (const auto& [w, e] : back_edges(s, v)) walkup(s, v, w, e);
    for (int c = s.first_child[v]; c != -1; c = s.next_sibling[c]) {
      if (auto root = walkdown(s, v, c)) {
        blocked.emplace(v, *root);
        break;
      }
    }
    if (blocked) break;
    for (const auto& [w, e] : back_edges(s, v)) {
      if (s.pertinent_edge[w] < 0) continue;
      int c = w;
      while (s.parent[c] != v) c = s.parent[c];
      blocked.emplace(v, n + c);
      break;
    }
  }

  if (!blocked && !rotation_wanted) {
    space.recycle(std::move(s));
    return planar{};
  }
  orient(s, blocked ? s.dfs(blocked->first) : 0);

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
    space.recycle(std::move(s));
    return planar{std::move(rotation)};
  }
  const auto [v, root] = *blocked;
  event(s, "blocked", {v, s.parent[root - n]}, {});
  return nonplanar{std::move(s), v, root};
}

}  // namespace Vannic::Boyer_myrvold
