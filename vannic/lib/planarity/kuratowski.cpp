#include "planarity/kuratowski.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <span>

namespace Vannic::Kuratowski {

namespace {

[[noreturn]] void invariant(const char* message) { throw Failure(message); }

using incidence = std::pair<int, int>;  // (far end, edge)

}  // namespace

// Many edges among few indices are put in order by marking them in a bit set and reading it off,
// which costs far less than sorting an obstruction that spans much of a large graph.
std::vector<int> edges(const obstruction& o) {
  std::size_t count = 0;
  int lowest = 0;
  int highest = -1;
  for (const auto& p : o.paths)
    for (int e : p.edges) {
      ++count;
      lowest = std::min(lowest, e);
      highest = std::max(highest, e);
    }
  std::vector<int> out;
  out.reserve(count);
  const std::size_t words = static_cast<std::size_t>(highest) / 64 + 1;
  if (lowest < 0 || highest < 0 || count * 4 < words) {
    for (const auto& p : o.paths) out.insert(out.end(), p.edges.begin(), p.edges.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  thread_local std::vector<std::uint64_t> bits;
  if (bits.size() < words) bits.resize(words, 0);
  for (const auto& p : o.paths)
    for (int e : p.edges) bits[static_cast<std::size_t>(e) / 64] |= std::uint64_t{1} << (e % 64);
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
      out.push_back(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
    bits[w] = 0;
  }
  return out;
}

namespace {

// Local numbers for the vertices and edges one computation meets, in the order it meets them,
// kept in arrays as large as the graph that are never cleared: a number holds while its stamp
// is the computation's own. So a computation over a few edges of a large graph costs what it
// touches.
class local_numbers {
 public:
  void start(int n, int m) {
    graph_vertices_ = n;
    if (static_cast<int>(vertex_.size()) < n) vertex_.resize(static_cast<std::size_t>(n), {0, 0});
    if (static_cast<int>(edge_bits_.size()) * 64 < m) edge_bits_.resize((static_cast<std::size_t>(m) + 63) / 64, 0);
    if (++stamp_ == 0) {
      std::fill(vertex_.begin(), vertex_.end(), std::pair<std::uint32_t, int>(0, 0));
      stamp_ = 1;
    }
    vertices.clear();
    for (int e : edges) edge_bits_[static_cast<std::size_t>(e) / 64] = 0;
    edges.clear();
  }
  int vertex(int v) {
    auto& [stamp, number] = vertex_[static_cast<std::size_t>(v)];
    if (stamp != stamp_) {
      stamp = stamp_;
      number = static_cast<int>(vertices.size());
      vertices.push_back(v);
    }
    return number;
  }
  // Asks for a vertex's cell ahead of its use, so that the misses of a long list overlap.
  void prefetch_vertex(int v) const {
    if (v >= 0 && v < static_cast<int>(vertex_.size())) __builtin_prefetch(&vertex_[static_cast<std::size_t>(v)], 1);
  }
  bool has_edge(int e) const { return (edge_bits_[static_cast<std::size_t>(e) / 64] >> (e % 64)) & 1; }
  // Records an edge not met yet; its local number is its place in `edges`.
  void add_edge(int e) {
    edge_bits_[static_cast<std::size_t>(e) / 64] |= std::uint64_t{1} << (e % 64);
    edges.push_back(e);
  }
  // The local numbers of the vertices met, in ascending order of the vertices: read off the
  // stamps, which costs less than sorting them when the computation meets a good part of them.
  std::vector<int> ascending() const {
    std::vector<int> out;
    out.reserve(vertices.size());
    for (int v = 0; v < graph_vertices_; ++v)
      if (vertex_[static_cast<std::size_t>(v)].first == stamp_) out.push_back(vertex_[static_cast<std::size_t>(v)].second);
    return out;
  }
  std::vector<int> vertices;  // by local number
  std::vector<int> edges;

 private:
  int graph_vertices_ = 0;
  std::uint32_t stamp_ = 0;
  // Each vertex's stamp beside its number, so that asking costs one read; one bit an edge, few
  // enough to stay in the cache, cleared word by word after use.
  std::vector<std::pair<std::uint32_t, int>> vertex_;
  std::vector<std::uint64_t> edge_bits_;
};

}  // namespace

std::optional<obstruction> recognize(const Graph::t& graph, const std::vector<int>& edge_list,
                                     std::span<const std::pair<int, int>> ends_of) {
  const int m = graph.edge_count();
  thread_local local_numbers local;
  local.start(graph.vertex_count(), m);
  // Incidences (far end, edge), both local, in list order, each vertex's from start[v] to
  // start[v + 1]; the walks below read them backwards where the newest comes first. Repeated
  // and out-of-range entries are left out.
  // Each distinct edge's ends are read from the graph once, as local numbers: on a large graph
  // every read of an edge is a miss of the cache.
  bool ok = true;
  std::vector<std::pair<int, int>> ends;  // by local edge number
  ends.reserve(edge_list.size());
  // The list's ends and their cells are asked for some edges ahead: on a large graph each is a
  // miss of the cache, and they do not depend on one another.
  constexpr std::size_t ahead = 16;
  for (std::size_t i = 0; i < edge_list.size(); ++i) {
    if (!ends_of.empty()) {
      if (i + ahead < edge_list.size() && edge_list[i + ahead] >= 0 && edge_list[i + ahead] < m)
        __builtin_prefetch(&ends_of[static_cast<std::size_t>(edge_list[i + ahead])]);
      if (i + ahead / 2 < edge_list.size() && edge_list[i + ahead / 2] >= 0 && edge_list[i + ahead / 2] < m) {
        const auto [a, b] = ends_of[static_cast<std::size_t>(edge_list[i + ahead / 2])];
        local.prefetch_vertex(a);
        local.prefetch_vertex(b);
      }
    }
    const int e = edge_list[i];
    if (e < 0 || e >= m || local.has_edge(e)) {
      ok = false;
      continue;
    }
    local.add_edge(e);
    const auto [source, target] = ends_of.empty() ? std::pair(graph.edge(e).from, graph.edge(e).to) : ends_of[e];
    if (source == target) ok = false;
    const int from = local.vertex(source);
    ends.emplace_back(from, local.vertex(target));
  }
  const int n = static_cast<int>(local.vertices.size());
  const std::vector<int>& vertices = local.vertices;
  const std::vector<int>& distinct = local.edges;
  std::vector<int> start(static_cast<std::size_t>(n) + 1, 0);
  for (const auto& [from, to] : ends) {
    ++start[from + 1];
    ++start[to + 1];
  }
  for (int v = 0; v < n; ++v) start[v + 1] += start[v];
  std::vector<incidence> incidences(static_cast<std::size_t>(start[n]));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int number = 0; number < static_cast<int>(distinct.size()); ++number) {
    const auto [from, to] = ends[static_cast<std::size_t>(number)];
    incidences[fill[from]++] = {to, number};
    incidences[fill[to]++] = {from, number};
  }
  auto degree = [&](int v) { return static_cast<std::size_t>(start[v + 1] - start[v]); };
  auto list_of = [&](int v) { return std::span<const incidence>(incidences).subspan(start[v], degree(v)); };
  std::vector<char> used(distinct.size(), 0);

  // The branch vertices in the graph's vertex order: by name, ties by position.
  std::vector<int> branch;
  for (int v = 0; v < n; ++v)
    if (degree(v) != 0 && degree(v) != 2) branch.push_back(v);
  std::sort(branch.begin(), branch.end(), [&](int a, int b) {
    const int c = graph.vertex(vertices[a]).name.compare(graph.vertex(vertices[b]).name);
    return c != 0 ? c < 0 : vertices[a] < vertices[b];
  });
  std::vector<char> is_branch(static_cast<std::size_t>(n), 0);
  for (int v : branch) is_branch[v] = 1;
  std::size_t wanted_degree;
  kind found_kind;
  if (branch.size() == 5) {
    wanted_degree = 4;
    found_kind = kind::K5;
  } else if (branch.size() == 6) {
    wanted_degree = 3;
    found_kind = kind::K33;
  } else {
    return std::nullopt;
  }
  if (!ok) return std::nullopt;
  for (int b : branch)
    if (degree(b) != wanted_degree) return std::nullopt;

  std::set<std::pair<int, int>> pairs;
  std::vector<path> paths;
  for (int s : branch) {
    for (const auto& [x, e] : list_of(s)) {
      if (used[e]) continue;
      used[e] = 1;
      path p{{vertices[s], vertices[x]}, {distinct[e]}};
      int current = x;
      int previous = e;
      bool walked = true;
      while (!is_branch[current]) {
        const auto list = list_of(current);
        auto next = std::find_if(list.rbegin(), list.rend(), [&](const incidence& i) { return i.second != previous; });
        if (next == list.rend() || used[next->second]) {
          walked = false;
          break;
        }
        used[next->second] = 1;
        previous = next->second;
        current = next->first;
        p.vertices.push_back(vertices[current]);
        p.edges.push_back(distinct[previous]);
      }
      if (!walked) {
        ok = false;
        continue;
      }
      if (current == s) ok = false;
      if (!pairs.emplace(std::min(s, current), std::max(s, current)).second) ok = false;
      paths.push_back(std::move(p));
    }
  }
  if (!ok) return std::nullopt;
  if (std::find(used.begin(), used.end(), 0) != used.end()) return std::nullopt;

  std::vector<int> branch_vertices;
  for (int b : branch) branch_vertices.push_back(vertices[b]);
  obstruction o{found_kind, branch_vertices, std::move(paths), {}, {}};
  if (found_kind == kind::K5) return o;
  const int h = branch.front();
  auto adjacent = [&](int a, int b) { return pairs.count({std::min(a, b), std::max(a, b)}) > 0; };
  for (int b : branch) (adjacent(h, b) ? o.second_part : o.first_part).push_back(vertices[b]);
  if (o.first_part.size() != 3 || o.second_part.size() != 3) return std::nullopt;
  for (int a : o.first_part)
    for (int b : o.second_part)
      if (!adjacent(local.vertex(a), local.vertex(b))) return std::nullopt;
  return o;
}

bool verify(const Graph::t& graph, const obstruction& o) { return verify(graph, o, edges(o)); }

bool verify(const Graph::t& graph, const obstruction& o, const std::vector<int>& edge_list,
            std::span<const std::pair<int, int>> ends) {
  const int m = graph.edge_count();
  for (const auto& p : o.paths)
    for (int e : p.edges)
      if (e < 0 || e >= m) return false;
  const auto r = recognize(graph, edge_list, ends);
  if (!r) return false;
  if (r->kind != o.kind || r->branch_vertices != o.branch_vertices || r->first_part != o.first_part ||
      r->second_part != o.second_part)
    return false;
  using key = std::pair<std::vector<int>, std::vector<int>>;
  auto canonical = [](const std::vector<path>& paths) {
    std::vector<key> out;
    for (const auto& p : paths) {
      key forward{p.vertices, p.edges};
      key backward{{p.vertices.rbegin(), p.vertices.rend()}, {p.edges.rbegin(), p.edges.rend()}};
      out.push_back(std::min(forward, backward));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  return canonical(r->paths) == canonical(o.paths);
}

namespace {

// The isolation of one blocked state: the scaffold marks and the walks that fill them.
class isolation {
 public:
  isolation(const Boyer_myrvold::state& s, int v, int root)
      : s_(s), n_(s.vertex_count), m_(s.edge_count), v_(v), root_(root), mask_(m_, false), highest_(v) {}

  obstruction run() {
    external_face();
    const int length = static_cast<int>(face_.size());
    int i = 1;
    while (i < length && !external(face_[i])) ++i;
    int j = length - 1;
    while (j > 0 && !external(face_[j])) --j;
    if (i >= j) invariant("Kuratowski stopping vertices invariant");
    int k = i + 1;
    while (k < j && !(face_[k] < n_ && Boyer_myrvold::pertinent(s_, face_[k]))) ++k;
    if (k >= j) invariant("Kuratowski pertinent vertex invariant");
    w_ = face_[k];
    subtree_ranges();

    external_path(face_[i], -1);
    external_path(face_[j], -1);
    candidates_ = Boyer_myrvold::roots(s_, w_);
    int minor_b = -1;
    for (int r : candidates_)
      if (s_.lowpoint[r - n_] < s_.dfs(v_)) {
        minor_b = r;
        break;
      }

    if (original(root_) != v_) {
      pertinent_path(-1);
      tree(original(root_), v_);
      Boyer_myrvold::event(s_, "isolate-A", {v_, w_}, {});
    } else if (minor_b != -1) {
      pertinent_path(minor_b);
      external_path(w_, minor_b - n_);
      Boyer_myrvold::event(s_, "isolate-B", {v_, w_}, {});
    } else {
      pertinent_path(-1);
      const auto [fx, fy, z] = separating_path(k);
      if (z != -1) {
        for (int node = z; node != root_; node = search_parent_[node]) mark(search_edge_[node]);
        Boyer_myrvold::event(s_, "isolate-D", {v_, w_}, {});
      } else if (fx < i || fy > j) {
        Boyer_myrvold::event(s_, "isolate-C", {v_, w_}, {});
      } else {
        int t = fx + 1;
        while (t < fy && !external(face_[t])) ++t;
        if (t >= fy) invariant("Kuratowski external lower path invariant");
        const int lower = face_[t];
        external_path(lower, -1);
        Boyer_myrvold::event(s_, "isolate-E", {v_, w_, lower}, {});
      }
    }
    tree(v_, highest_);
    return choose();
  }

 private:
  void mark(int e) {
    if (e >= 0 && e < m_ && !mask_[e]) {
      mask_[e] = true;
      marked_.push_back(e);
    }
  }
  int original(int owner) const { return owner < n_ ? owner : s_.parent[owner - n_]; }
  bool external(int owner) const { return owner < n_ && Boyer_myrvold::external_active(s_, v_, owner); }
  int edge_of(int dart) const { return dart / 2; }
  int dart_limit() const { return 2 * m_ + 4 * n_ + 4; }

  void external_face() {
    face_.push_back(root_);
    int current = root_;
    int direction = 1;
    for (int steps = 0;; ++steps) {
      if (steps > dart_limit()) invariant("Kuratowski stopping vertices invariant");
      const int dart = Boyer_myrvold::link(s_, s_.head(current), 1 - direction);
      mark(edge_of(dart));
      std::tie(current, direction) = Boyer_myrvold::successor(s_, current, direction);
      if (current == root_) break;
      face_.push_back(current);
    }
  }

  // Each DFS number's last descendant, by number: the search's records give each number's
  // parent's number, and parents lie close below, where vertex-indexed arrays would be misses.
  void subtree_ranges() {
    std::vector<int>& last = last_descendant_;
    last.resize(static_cast<std::size_t>(n_));
    for (int k = 0; k < n_; ++k) last[static_cast<std::size_t>(k)] = k;
    for (int k = n_ - 1; k >= 0; --k) {
      const int p = s_.dfs_entries[static_cast<std::size_t>(k)].parent_number;
      if (p >= 0) last[static_cast<std::size_t>(p)] = std::max(last[static_cast<std::size_t>(p)], last[static_cast<std::size_t>(k)]);
    }
  }
  bool in_subtree(int a, int b) const {
    return s_.dfs(a) <= s_.dfs(b) && s_.dfs(b) <= last_descendant_[static_cast<std::size_t>(s_.dfs(a))];
  }

  void tree(int a, int b) {
    int current = a;
    while (current != b) {
      if (current < 0 || s_.parent[current] == -1) invariant("Kuratowski ancestor path invariant");
      mark(s_.parent_edge[current]);
      current = s_.parent[current];
    }
  }

  std::pair<int, int> edge_to(int a, int c) const {
    for (const auto& [u, e] : Boyer_myrvold::back_edges(s_, a))
      if (in_subtree(c, u)) return {u, e};
    invariant("Kuratowski attachment invariant");
  }

  void external_path(int x, int forced_child) {
    int a;
    if (forced_child != -1 || s_.least_ancestor[x] >= s_.dfs(v_)) {
      const int c = forced_child != -1 ? forced_child : s_.separated_head[x];
      if (c == -1) invariant("Kuratowski attachment invariant");
      a = s_.vertex_at[s_.lowpoint[c]];
      const auto [u, e] = edge_to(a, c);
      mark(e);
      tree(u, x);
    } else {
      a = s_.vertex_at[s_.least_ancestor[x]];
      const auto list = Boyer_myrvold::back_edges(s_, a);
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == x; });
      if (it == list.end()) invariant("Kuratowski attachment invariant");
      mark(it->second);
    }
    if (s_.dfs(a) < s_.dfs(highest_)) highest_ = a;
  }

  void pertinent_path(int forced_root) {
    int root = forced_root;
    if (root == -1) {
      if (s_.pertinent_edge[w_] != -1) {
        mark(s_.pertinent_edge[w_]);
        return;
      }
      if (candidates_.empty()) invariant("Kuratowski pertinent vertex invariant");
      root = candidates_.front();
    }
    const auto [u, e] = edge_to(v_, root - n_);
    mark(e);
    tree(u, w_);
  }

  // The path from x's side to y's side through the bicomp's interior, found by walking the
  // proper face next to the root with the root's inner edges taken away; then the search for a
  // second attachment of the root to that path. Returns (fx, fy, z), z = -1 without one.
  std::tuple<int, int, int> separating_path(int w_index) {
    const auto root_darts = Boyer_myrvold::darts(s_, root_);
    const int first = root_darts.front();
    const int last = root_darts.back();
    std::vector<int> position(2 * n_, -1);
    std::vector<int> stack{root_};
    std::vector<int> entry{-1};
    position[root_] = 0;
    auto before = [&](int node, int owner) {
      int previous = s_.prev_link[node];
      if (previous == s_.head(owner)) previous = s_.prev_link[previous];
      return previous;
    };
    int dart = first;
    for (int steps = 0;; ++steps) {
      if (steps > 4 * dart_limit()) invariant("Kuratowski separating path invariant");
      const int u = s_.owner[dart ^ 1];
      if (u == root_) break;
      if (position[u] != -1) {
        while (static_cast<int>(stack.size()) > position[u] + 1) {
          position[stack.back()] = -1;
          stack.pop_back();
          entry.pop_back();
        }
      } else {
        position[u] = static_cast<int>(stack.size());
        stack.push_back(u);
        entry.push_back(edge_of(dart));
      }
      int next = before(dart ^ 1, u);
      for (int guard = 0; s_.owner[next ^ 1] == root_ && (next ^ 1) != first && (next ^ 1) != last; ++guard) {
        if (guard > dart_limit()) invariant("Kuratowski separating path invariant");
        next = before(next, u);
      }
      dart = next;
    }

    std::vector<int> face_index(2 * n_, -1);
    for (int f = 0; f < static_cast<int>(face_.size()); ++f) face_index[face_[f]] = f;
    int px_position = -1;
    int py_position = -1;
    for (int p = 1; p < static_cast<int>(stack.size()); ++p) {
      const int f = face_index[stack[p]];
      if (f > 0 && f < w_index) {
        px_position = p;
      } else if (f > w_index) {
        py_position = p;
        break;
      }
    }
    if (px_position == -1 || py_position == -1) invariant("Kuratowski separating path invariant");
    for (int p = px_position + 1; p <= py_position; ++p) mark(entry[p]);
    std::vector<char> inner(2 * n_, 0);
    for (int p = px_position + 1; p < py_position; ++p) inner[stack[p]] = 1;

    search_parent_.assign(2 * n_, -1);
    search_edge_.assign(2 * n_, -1);
    std::vector<char> reached(2 * n_, 0);
    std::deque<int> queue{root_};
    reached[root_] = 1;
    int z = -1;
    while (!queue.empty() && z == -1) {
      const int node = queue.front();
      queue.pop_front();
      for (int d : Boyer_myrvold::darts(s_, node)) {
        const int far = s_.owner[d ^ 1];
        if (far == -1 || reached[far]) continue;
        if (!inner[far] && face_index[far] != -1) continue;
        reached[far] = 1;
        search_parent_[far] = node;
        search_edge_[far] = edge_of(d);
        if (inner[far])
          z = far;
        else
          queue.push_back(far);
      }
    }
    return {face_index[stack[px_position]], face_index[stack[py_position]], z};
  }

  // The exact subdivision inside the scaffold: drop the fewest chains, first in lexicographic
  // order of the dropped chain numbers, so that the rest is recognised.
  obstruction choose() const {
    // The scaffold's edges in descending order, its vertices numbered by their place among the
    // ends in ascending order: each vertex's list holds its edges newest first.
    // The scaffold holds each edge once; an incidence names its edge by its place in the
    // scaffold, and each edge's ends are read from the graph once.
    std::vector<int> scaffold;  // descending, read off the marks rather than sorted
    scaffold.reserve(marked_.size());
    for (int e = m_ - 1; e >= 0; --e)
      if (mask_[e]) scaffold.push_back(e);
    thread_local local_numbers numbers;
    numbers.start(n_, m_);
    std::vector<std::pair<int, int>> ends;  // local numbers, by place in the scaffold
    ends.reserve(scaffold.size());
    const std::span<const std::pair<int, int>> graph_ends = s_.ends ? std::span<const std::pair<int, int>>(*s_.ends)
                                                                    : std::span<const std::pair<int, int>>();
    for (int e : scaffold) {
      const auto [source, target] = graph_ends.empty() ? std::pair(s_.graph->edge(e).from, s_.graph->edge(e).to) : graph_ends[e];
      const int from = numbers.vertex(source);
      ends.emplace_back(from, numbers.vertex(target));
    }
    const int count = static_cast<int>(numbers.vertices.size());
    std::vector<int> start(static_cast<std::size_t>(count) + 1, 0);
    for (const auto& [from, to] : ends) {
      ++start[static_cast<std::size_t>(from) + 1];
      ++start[static_cast<std::size_t>(to) + 1];
    }
    for (int v = 0; v < count; ++v) start[static_cast<std::size_t>(v) + 1] += start[static_cast<std::size_t>(v)];
    std::vector<incidence> incidences(static_cast<std::size_t>(start.back()));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int place = 0; place < static_cast<int>(ends.size()); ++place) {
      const auto [from, to] = ends[static_cast<std::size_t>(place)];
      incidences[static_cast<std::size_t>(fill[static_cast<std::size_t>(from)]++)] = {to, place};
      incidences[static_cast<std::size_t>(fill[static_cast<std::size_t>(to)]++)] = {from, place};
    }
    auto degree = [&](int v) { return start[static_cast<std::size_t>(v) + 1] - start[static_cast<std::size_t>(v)]; };
    auto entry = [&](int v, int i) { return incidences[static_cast<std::size_t>(start[static_cast<std::size_t>(v)] + i)]; };
    std::vector<char> used(scaffold.size(), 0);
    auto edge_at = [&](int place) { return scaffold[static_cast<std::size_t>(place)]; };
    // Chains start at the scaffold's vertices in ascending order.
    const std::vector<int> starts = numbers.ascending();
    std::vector<std::vector<int>> chains;
    for (int u : starts) {
      if (degree(u) == 2) continue;
      for (int i = 0; i < degree(u); ++i) {
        const auto [x, place] = entry(u, i);
        if (used[static_cast<std::size_t>(place)]) continue;
        used[static_cast<std::size_t>(place)] = 1;
        std::vector<int> chain{edge_at(place)};
        int current = x;
        int previous = place;
        while (degree(current) == 2) {
          const incidence next = entry(current, 0).second != previous ? entry(current, 0) : entry(current, 1);
          used[static_cast<std::size_t>(next.second)] = 1;
          chain.push_back(edge_at(next.second));
          previous = next.second;
          current = next.first;
        }
        chains.push_back(std::move(chain));
      }
    }
    const int k = static_cast<int>(chains.size());
    std::vector<int> dropped;
    for (int count = 0; count <= k; ++count) {
      dropped.resize(count);
      for (int i = 0; i < count; ++i) dropped[i] = i;
      while (true) {
        std::vector<int> edge_list;
        std::size_t next_dropped = 0;
        for (int c = 0; c < k; ++c) {
          if (next_dropped < dropped.size() && dropped[next_dropped] == c) {
            ++next_dropped;
            continue;
          }
          edge_list.insert(edge_list.end(), chains[c].rbegin(), chains[c].rend());
        }
        if (auto found = recognize(*s_.graph, edge_list, graph_ends)) return std::move(*found);
        // Next combination in lexicographic order.
        int i = count - 1;
        while (i >= 0 && dropped[i] == k - count + i) --i;
        if (i < 0) break;
        ++dropped[i];
        for (int t = i + 1; t < count; ++t) dropped[t] = dropped[t - 1] + 1;
      }
    }
    invariant("Boyer-Myrvold obstruction scaffold did not contain a Kuratowski subdivision");
  }

  const Boyer_myrvold::state& s_;
  int n_;
  int m_;
  int v_;
  int root_;
  int w_ = -1;
  std::vector<bool> mask_;
  std::vector<int> marked_;  // the scaffold's edges, in marking order
  int highest_;
  std::vector<int> face_;
  std::vector<int> last_descendant_;  // by DFS number
  std::vector<int> candidates_;
  std::vector<int> search_parent_;
  std::vector<int> search_edge_;
};

}  // namespace

obstruction isolate(const Boyer_myrvold::state& s, std::pair<int, int> blocked) {
  return isolation(s, blocked.first, blocked.second).run();
}

}  // namespace Vannic::Kuratowski
