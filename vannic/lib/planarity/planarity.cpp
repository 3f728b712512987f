/*
 * Drives the search one embedding attempt at a time. `start` makes the state, and `step` takes a
 * set of removed edges and embeds what is left: a blocked attempt yields an obstruction whose
 * edges are stacked for removal in turn, while a planar one ends its branch, or the whole run if
 * nothing was removed yet. Removed-edge sets and obstruction keys are kept ascending, because the
 * hash sets and the trie of planar removals compare them element by element. `finish` moves the
 * results out of the state into the run. The remaining functions restore and check rotation
 * systems and write a finished run as JSON.
 */
#include "planarity/planarity.hpp"

#include <algorithm>
#include <unordered_map>

namespace Vannic::Planarity {

namespace {

// The same key for both directions, so that parallel edges fall in one class: (7, 3) and (3, 7)
// both give 3 in the high half and 7 in the low. Indices must not be negative, since a
// sign-extended low half would overwrite the high one.
std::uint64_t pair_key(int a, int b) {
  return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint64_t>(std::max(a, b));
}

const char* status_word(enumeration status) {
  switch (status) {
    case enumeration::Complete: return "complete";
    case enumeration::Limit_reached: return "limit-reached";
    case enumeration::Cancelled: return "cancelled";
  }
  return "complete";
}

// The result points into the state's own `finished`, so it holds only while the state stays in
// place and the run has not been moved out of it.
step_result finished_result(const finished_run& run) { return {step_result::tag::Finished, std::nullopt, &run}; }

// The next removed-edge set of the search, or nothing when the search is exhausted.
std::optional<std::vector<int>> next_removal(state& s) {
  while (!s.pending.empty()) {
    auto& top = s.pending.back();
    if (top.next == top.to_try.size()) {
      s.pending.pop_back();
      continue;
    }
    // Any other obstruction lacks at least one edge of the one that made this entry, so trying
    // each of its edges leaves every other obstruction intact in some branch. The entry stays on
    // the stack with `next` advanced, which makes the search depth-first.
    const int e = top.to_try[top.next++];
    std::vector<int> candidate = top.removed;
    auto at = std::lower_bound(candidate.begin(), candidate.end(), e);
    if (at == candidate.end() || *at != e) candidate.insert(at, e);
    // One set can be reached along several branches: {2, 5} comes from {2} as well as from {5}. It
    // is handed out once, because `step` marks it explored before embedding.
    if (!s.explored.count(candidate)) return candidate;
  }
  return std::nullopt;
}

Json::Value ids(const Graph::t& graph, const std::vector<int>& indices, bool vertices, Json::Allocator& allocator) {
  Json::Array out(allocator);
  for (int i : indices) out.push(vertices ? vertex_id(graph, i, allocator) : edge_id(graph, i, allocator));
  return out.take();
}

}  // namespace

// Depends on element order, so equal sets hash alike only because the lists are ascending. The
// multiplication wraps modulo 2^64 by design of unsigned arithmetic.
std::size_t edge_list_hash::operator()(const std::vector<int>& list) const {
  std::uint64_t h = 1469598103934665603ull;
  for (int e : list) {
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(e));
    h *= 1099511628211ull;
  }
  return static_cast<std::size_t>(h ^ list.size());
}

// The family is a trie with node 0 as the empty prefix. Inserting {2, 5} and then {2, 7} creates
// node 1 for 2, node 2 for 5 and node 3 for 7, sharing node 1; nodes 2 and 3 are members.
void set_family::insert(const std::vector<int>& set) {
  int at = 0;
  for (int element : set) {
    auto& children = nodes_[static_cast<std::size_t>(at)].children;
    // Node numbers are never negative, so -1 sorts before any real child with this element and the
    // search lands on that child or on its insertion point.
    auto it = std::lower_bound(children.begin(), children.end(), std::pair<int, int>(element, -1));
    if (it != children.end() && it->first == element) {
      at = it->second;
      continue;
    }
    const int created = static_cast<int>(nodes_.size());
    // The child must be linked before the new node is appended: growing `nodes_` may reallocate it
    // and leave `children` dangling.
    children.insert(it, {element, created});
    nodes_.emplace_back();
    at = created;
  }
  nodes_[static_cast<std::size_t>(at)].member = true;
}

bool set_family::has_subset_of(const std::vector<int>& set) const { return search(0, set, 0); }

// Merges the node's ascending children with the rest of the set and descends on a match. With {2,
// 5} and {2, 7} stored, the query {1, 2, 4, 7} skips 1, matches 2, passes over 4 and child 5, then
// matches 7 and reaches a member.
bool set_family::search(int at, const std::vector<int>& set, std::size_t from) const {
  const node& here = nodes_[static_cast<std::size_t>(at)];
  if (here.member) return true;
  std::size_t i = 0, j = from;
  while (i < here.children.size() && j < set.size()) {
    if (here.children[i].first < set[j]) {
      ++i;
    } else if (here.children[i].first > set[j]) {
      ++j;
    } else {
      if (search(here.children[i].second, set, j + 1)) return true;
      ++i;
      ++j;
    }
  }
  return false;
}

// The state keeps a pointer to the graph, not a copy, so the graph must outlive it; `to_json`
// reads the graph through the finished run as well.
state start(const Graph::t& graph) {
  state s;
  s.graph = &graph;
  s.explored.reserve(64);
  s.seen_obstructions.reserve(64);
  return s;
}

step_result step(state& s) {
  if (s.finished) return finished_result(*s.finished);
  // Checked at the start of a step, so the last permitted obstruction is still reported by its own
  // step and the one after it ends the run.
  if (s.obstruction_count == obstruction_limit) return finished_result(finish(s, enumeration::Limit_reached));

  const bool first = s.first_pending;
  std::optional<std::vector<int>> removed;
  if (first) {
    s.first_pending = false;
    removed.emplace();
  } else {
    removed = next_removal(s);
  }
  if (!removed) return finished_result(finish(s, enumeration::Complete));

  s.explored.insert(*removed);
  if (!first && s.planar_removals.has_subset_of(*removed)) return {};
  const Graph::t& graph = *s.graph;
  std::vector<bool> mask(graph.edge_count(), true);
  for (int e : *removed) mask[e] = false;
  Boyer_myrvold::sink emit;
  // Only the first attempt is traced; the sink stays empty for the others.
  if (first) emit = [&s](Boyer_myrvold::trace_event&& e) { s.events.push_back(std::move(e)); };

  if (!s.workspace) s.workspace = std::make_unique<Boyer_myrvold::workspace>(graph);
  // Past the first step a planar outcome only ends its branch of the search.
  auto outcome = Boyer_myrvold::run(emit, *s.workspace, mask, first);
  if (auto* blocked = std::get_if<Boyer_myrvold::nonplanar>(&outcome)) {
    s.planar = false;
    auto o = Kuratowski::isolate(blocked->final_state, {blocked->vertex, blocked->root});
    // The blocked state goes back to the workspace only after `isolate` has read it, since the
    // move gives its contents away.
    s.workspace->recycle(std::move(blocked->final_state));
    auto key = Kuratowski::edges(o);
    if (!Kuratowski::verify(graph, o, key, s.workspace->ends())) throw Failure("invalid Boyer-Myrvold obstruction");
    // Stacked even when the obstruction is already known: under a different removed set its edges
    // lead to different candidates. The key is copied here because the next line moves it.
    s.pending.push_back({*removed, key, 0});
    if (!s.seen_obstructions.insert(std::move(key)).second) return {};
    s.obstructions.push_back(o);
    ++s.obstruction_count;
    return {step_result::tag::Obstruction, std::move(o), nullptr};
  }
  if (!first) {
    s.planar_removals.insert(*removed);
    return {};
  }
  // The embedder's rotation covers one edge per parallel class and no self-loops, so those are put
  // back before the whole graph is checked.
  auto full = restore_multigraph(graph, std::get<Boyer_myrvold::planar>(outcome).rotation);
  if (!verify_embedding(graph, full)) throw Failure("invalid Boyer-Myrvold embedding");
  s.planar = true;
  s.embedding = std::move(full);
  return finished_result(finish(s, enumeration::Complete));
}

// A later call ignores its `status`, so cancelling a run that has ended does not relabel it.
// Cancelling before the first step leaves `planar` without a value.
const finished_run& finish(state& s, enumeration status) {
  // The run takes the obstructions and the trace over: the state reads neither again.
  if (!s.finished) {
    s.finished = Algorithm_run::make("planarity.boyer-myrvold", Algorithm_run::Graph_input<no_parameters>{s.graph, {}},
                                     planarity_result{s.planar, std::move(s.embedding), std::move(s.obstructions), status},
                                     std::move(s.events));
  }
  return *s.finished;
}

const finished_run& cancel(state& s) { return finish(s, enumeration::Cancelled); }

finished_run run(const Graph::t& graph) {
  return run(graph, [](const Kuratowski::obstruction&) {});
}

// Expects at most one edge of each parallel class in `simple`; a second one would expand the whole
// class again and repeat its darts.
embedding restore_multigraph(const Graph::t& graph, const embedding& simple) {
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  std::vector<std::vector<int>> loops(n);
  std::unordered_map<std::uint64_t, std::vector<int>> classes;  // ascending edge order
  classes.reserve(static_cast<std::size_t>(m));
  for (int e = 0; e < m; ++e) {
    const auto& edge = graph.edge(e);
    if (edge.from == edge.to) {
      loops[edge.from].push_back(2 * e);
      loops[edge.from].push_back(2 * e + 1);
    } else {
      classes[pair_key(edge.from, edge.to)].push_back(e);
    }
  }
  embedding full(n);
  for (int v = 0; v < n && v < static_cast<int>(simple.size()); ++v) {
    auto& rotation = full[v];
    rotation = loops[v];
    for (int d : simple[v]) {
      const auto& edge = graph.edge(d / 2);
      const auto& parallel = classes.at(pair_key(edge.from, edge.to));
      auto expand = [&](int member) {
        rotation.push_back(graph.edge(member).from == v ? 2 * member : 2 * member + 1);
      };
      // Both ends judge direction by the same representative edge, so one lists the class
      // ascending and the other descending, and neighbouring parallels enclose a two-sided face.
      // With edge 0 from a to b and edge 1 from b to a, a gets darts 0, 3 and b gets 2, 1.
      if (edge.from == v)
        std::for_each(parallel.begin(), parallel.end(), expand);
      else
        std::for_each(parallel.rbegin(), parallel.rend(), expand);
    }
  }
  return full;
}

// First checks that every dart occurs exactly once and at its own vertex, then traces faces and
// counts components. The order matters, because `next` is a complete permutation only once the
// first check has passed.
bool verify_embedding(const Graph::t& graph, const embedding& rotation) {
  const int n = graph.vertex_count();
  const int m = graph.edge_count();
  if (static_cast<int>(rotation.size()) != n) return false;
  std::vector<int> next(2 * m, -1);
  std::vector<char> seen(2 * m, 0);
  bool ok = true;
  for (int v = 0; v < n; ++v) {
    const auto& list = rotation[v];
    for (int d : list) {
      if (d < 0 || d >= 2 * m) {
        ok = false;
        continue;
      }
      if (seen[d]) ok = false;
      const auto& edge = graph.edge(d / 2);
      if ((d % 2 == 0 ? edge.from : edge.to) != v) ok = false;
      seen[d] = 1;
    }
    // Filled only while no bad dart has been met, as an out-of-range dart must not be used as an
    // index.
    if (ok && !list.empty())
      for (std::size_t i = 0; i < list.size(); ++i) next[list[i]] = list[(i + 1) % list.size()];
  }
  if (!ok || std::find(seen.begin(), seen.end(), 0) != seen.end()) return false;

  std::fill(seen.begin(), seen.end(), 0);
  long faces = 0;
  for (int d = 0; d < 2 * m; ++d) {
    if (seen[d]) continue;
    ++faces;
    int x = d;
    while (!seen[x]) {
      seen[x] = 1;
      // Crosses to the other dart of the edge and takes its successor in the rotation there, which
      // follows one face. Both moves are permutations, so the walk closes where it began.
      x = next[x ^ 1];
    }
    if (x != d) ok = false;
  }

  std::vector<char> visited(n, 0);
  long components = 0;
  long isolated = 0;
  std::vector<int> stack;
  for (int v = 0; v < n; ++v) {
    if (visited[v]) continue;
    ++components;
    if (graph.incident(v).empty()) ++isolated;
    visited[v] = 1;
    stack.push_back(v);
    while (!stack.empty()) {
      const int u = stack.back();
      stack.pop_back();
      for (const auto& entry : graph.incident(u))
        if (!visited[entry.neighbour]) {
          visited[entry.neighbour] = 1;
          stack.push_back(entry.neighbour);
        }
    }
  }
  // An isolated vertex has no dart, so its single face is added by hand. No component can exceed
  // 2, so the sum matches only if each reaches it. A triangle beside a lone vertex gives 4 - 3 + 2
  // + 1 = 4, twice its two components.
  return ok && n - m + faces + isolated == 2 * components;
}

Json::Value vertex_id(const Graph::t& graph, int vertex, Json::Allocator& allocator) {
  return Json::string(graph.vertex(vertex).id, allocator);
}

Json::Value edge_id(const Graph::t& graph, int edge, Json::Allocator& allocator) {
  return Json::string(graph.edge(edge).id, allocator);
}

Json::Value embedding_to_json(const Graph::t& graph, const embedding& rotation, Json::Allocator& allocator) {
  Json::Array out(allocator);
  for (int v : graph.vertex_order()) {
    Json::Array incidences(allocator);
    // Dart 7, for example, is written as the target end of edge 3.
    for (int d : rotation[v])
      incidences.push(Json::Object(allocator)
                          .add("edgeId", edge_id(graph, d / 2, allocator))
                          .add("end", d % 2 == 0 ? "source" : "target")
                          .take());
    out.push(Json::Object(allocator).add("vertexId", vertex_id(graph, v, allocator)).add("incidences", incidences.take()).take());
  }
  return out.take();
}

Json::Value obstruction_to_json(const Graph::t& graph, const Kuratowski::obstruction& o, Json::Allocator& allocator) {
  Json::Array paths(allocator);
  for (const auto& p : o.paths)
    paths.push(Json::Object(allocator)
                   .add("vertexIds", ids(graph, p.vertices, true, allocator))
                   .add("edgeIds", ids(graph, p.edges, false, allocator))
                   .take());
  Json::Value partitions = Json::null();
  if (o.kind == Kuratowski::kind::K33) {
    partitions = Json::Array(allocator)
                     .push(ids(graph, o.first_part, true, allocator))
                     .push(ids(graph, o.second_part, true, allocator))
                     .take();
  }
  return Json::Object(allocator)
      .add("type", o.kind == Kuratowski::kind::K5 ? "K5" : "K3,3")
      .add("branchVertexIds", ids(graph, o.branch_vertices, true, allocator))
      .add("edgeIds", ids(graph, Kuratowski::edges(o), false, allocator))
      .add("paths", paths.take())
      .add("partitions", std::move(partitions))
      .take();
}

Json::Value to_json(const finished_run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto encode_event = [&](const Boyer_myrvold::trace_event& e) {
    return Json::Object(allocator)
        .add("kind", e.kind)
        .add("vertexIds", ids(graph, e.vertices, true, allocator))
        .add("edgeIds", ids(graph, e.edges, false, allocator))
        .take();
  };
  auto encode_result = [&](const planarity_result& r) {
    Json::Value embedding = r.embedding ? embedding_to_json(graph, *r.embedding, allocator) : Json::null();
    Json::Value obstructions = Json::array_of(r.obstructions, allocator, [&](const Kuratowski::obstruction& o) {
      return obstruction_to_json(graph, o, allocator);
    });
    return Json::Object(allocator)
        .add("planar", r.planar)
        .add("embedding", std::move(embedding))
        .add("obstructions", std::move(obstructions))
        .add("enumeration", status_word(r.enumeration))
        .add("limit", obstruction_limit)
        .take();
  };
  auto encode_input = [&](const Algorithm_run::Graph_input<no_parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const no_parameters&) { return Json::Value(rapidjson::kObjectType); }, input, allocator);
  };
  return Algorithm_run::to_json(encode_input, encode_result, encode_event, run, allocator);
}

}  // namespace Vannic::Planarity
