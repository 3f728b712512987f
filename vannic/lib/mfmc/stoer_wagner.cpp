#include "mfmc/stoer_wagner.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "disjoint_set.hpp"
#include "errors.hpp"
#include "mfmc/weight_size.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Stoer_wagner {

namespace {

// Symmetric vertices × vertices table.
template <class T>
class Matrix {
 public:
  explicit Matrix(int n) : n_(static_cast<std::size_t>(n)), cells_(n_ * n_) {}
  T& operator()(int a, int b) { return cells_[static_cast<std::size_t>(a) * n_ + static_cast<std::size_t>(b)]; }

 private:
  std::size_t n_;
  std::vector<T> cells_;
};

}  // namespace

Run run(const Graph::t& graph) {
  if (graph.directed()) throw Invalid_argument("Stoer-Wagner requires an undirected graph");
  const int n = graph.vertex_count();
  if (n < 2) throw Invalid_argument("Stoer-Wagner requires at least two vertices");
  Disjoint_set::t connected(n);
  std::vector<int> self_loops;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.weight < 0) throw Invalid_argument("Stoer-Wagner requires nonnegative edge weights");
    if (edge.from == edge.to) {
      self_loops.push_back(e);
    } else {
      connected.unite(edge.from, edge.to);
    }
  }
  for (int v = 1; v < n; ++v) {
    if (connected.find(0) != connected.find(v)) throw Invalid_argument("Stoer-Wagner requires a connected graph");
  }
  if (n > max_vertices) throw Invalid_argument("Stoer-Wagner supports at most " + std::to_string(max_vertices) + " vertices");
  if (graph.edge_count() > max_edges) throw Invalid_argument("Stoer-Wagner supports at most " + std::to_string(max_edges) + " edges");
  if (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * Weight_size::words(graph) > max_strength_words) {
    throw Invalid_argument("Stoer-Wagner weights are too long for a graph of this size");
  }

  Matrix<Exact::t> w(n);
  Matrix<std::vector<int>> between(n);  // edge positions, ascending
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.from == edge.to) continue;
    w(edge.from, edge.to) += edge.weight;
    w(edge.to, edge.from) = w(edge.from, edge.to);
    between(edge.from, edge.to).push_back(e);
    between(edge.to, edge.from).push_back(e);
  }
  std::vector<int> rank(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) rank[static_cast<std::size_t>(graph.vertex_order()[static_cast<std::size_t>(i)])] = i;
  auto by_rank = [&](int a, int b) { return rank[static_cast<std::size_t>(a)] < rank[static_cast<std::size_t>(b)]; };
  std::vector<std::vector<int>> members(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) members[static_cast<std::size_t>(v)] = {v};
  auto members_of = [&](int group) -> std::vector<int>& { return members[static_cast<std::size_t>(group)]; };
  std::vector<int> active(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) active[static_cast<std::size_t>(v)] = v;

  std::vector<Event_t> trace;
  std::optional<Result> best;
  std::vector<Exact::t> strength(static_cast<std::size_t>(n));
  std::vector<bool> selected(static_cast<std::size_t>(n));
  for (int phase = 0; active.size() > 1; ++phase) {
    std::sort(active.begin(), active.end(), [&](int a, int b) { return by_rank(members_of(a).front(), members_of(b).front()); });
    std::vector<Group> groups;
    for (int g : active) groups.push_back({g, members_of(g)});
    trace.push_back(Event::Start_phase{phase, std::move(groups), active.front()});
    for (int g : active) {
      strength[static_cast<std::size_t>(g)] = 0;
      selected[static_cast<std::size_t>(g)] = false;
    }
    int s = -1, t = -1;
    for (std::size_t k = 0; k < active.size(); ++k) {
      int chosen = -1;
      for (int g : active) {
        if (selected[static_cast<std::size_t>(g)]) continue;
        if (chosen == -1 || strength[static_cast<std::size_t>(g)] > strength[static_cast<std::size_t>(chosen)]) chosen = g;
      }
      trace.push_back(Event::Select_group{phase, chosen, strength[static_cast<std::size_t>(chosen)]});
      selected[static_cast<std::size_t>(chosen)] = true;
      s = t;
      t = chosen;
      if (k + 1 == active.size()) break;
      for (int g : active) {
        if (selected[static_cast<std::size_t>(g)] || between(chosen, g).empty()) continue;
        Exact::t& current = strength[static_cast<std::size_t>(g)];
        Exact::t before = current;
        current += w(chosen, g);
        trace.push_back(Event::Update_strength{phase, chosen, g, std::move(before), current, between(chosen, g)});
      }
    }

    std::vector<bool> in_t(static_cast<std::size_t>(n), false);
    for (int v : members_of(t)) in_t[static_cast<std::size_t>(v)] = true;
    Cut::t cut = Cut::of_side(graph, in_t, strength[static_cast<std::size_t>(t)]);
    const bool improves = !best || cut.value < best->cut.value;
    trace.push_back(Event::Finish_phase{phase, cut, improves});
    if (improves) best = Result{std::move(cut), phase};

    std::vector<int> merged;
    std::merge(members_of(s).begin(), members_of(s).end(), members_of(t).begin(), members_of(t).end(), std::back_inserter(merged), by_rank);
    members_of(s) = merged;
    members_of(t).clear();
    for (int g : active) {
      if (g == s || g == t) continue;
      w(s, g) += w(t, g);
      w(g, s) = w(s, g);
      std::vector<int> edges;
      std::merge(between(s, g).begin(), between(s, g).end(), between(t, g).begin(), between(t, g).end(), std::back_inserter(edges));
      between(g, s) = edges;
      between(s, g) = std::move(edges);
    }
    for (int x = 0; x < n; ++x) {
      between(t, x).clear();
      between(x, t).clear();
    }
    trace.push_back(Event::Merge{phase, s, t, std::move(merged)});
    active.erase(std::find(active.begin(), active.end(), t));
  }
  trace.push_back(Event::Stop{});
  Run result{Algorithm_run::make("cut.stoer-wagner", Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}}, std::move(*best),
                                 std::move(trace)),
             std::move(self_loops)};
  return result;
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto cut_json = [&](const Cut::t& cut) { return Cut::to_json(graph, cut, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Start_phase& e) {
              auto group_json = [&](const Group& g) {
                return Json::Object(allocator)
                    .add("groupId", graph.vertex_id(g.representative))
                    .add("vertexIds", Path::vertex_ids_json(graph, g.members, allocator))
                    .take();
              };
              return Json::Object(allocator)
                  .add("kind", "start-phase")
                  .add("phaseIndex", e.phase)
                  .add("groups", Json::array_of(e.groups, allocator, group_json))
                  .add("startGroupId", graph.vertex_id(e.start_group))
                  .add("ignoredSelfLoopEdgeIds", Path::edge_ids_json(graph, run.ignored_self_loops, allocator))
                  .take();
            },
            [&](const Event::Select_group& e) {
              return Json::Object(allocator)
                  .add("kind", "select-group")
                  .add("phaseIndex", e.phase)
                  .add("groupId", graph.vertex_id(e.group))
                  .add("strength", Exact::to_string(e.strength))
                  .take();
            },
            [&](const Event::Update_strength& e) {
              return Json::Object(allocator)
                  .add("kind", "update-strength")
                  .add("phaseIndex", e.phase)
                  .add("fromGroupId", graph.vertex_id(e.from_group))
                  .add("groupId", graph.vertex_id(e.group))
                  .add("before", Exact::to_string(e.before))
                  .add("after", Exact::to_string(e.after))
                  .add("edgeIds", Path::edge_ids_json(graph, e.edges, allocator))
                  .take();
            },
            [&](const Event::Finish_phase& e) {
              return Json::Object(allocator)
                  .add("kind", "finish-phase")
                  .add("phaseIndex", e.phase)
                  .add("cut", cut_json(e.cut))
                  .add("improvesBest", e.improves_best)
                  .take();
            },
            [&](const Event::Merge& e) {
              return Json::Object(allocator)
                  .add("kind", "merge")
                  .add("phaseIndex", e.phase)
                  .add("retainedGroupId", graph.vertex_id(e.retained))
                  .add("removedGroupId", graph.vertex_id(e.removed))
                  .add("mergedVertexIds", Path::vertex_ids_json(graph, e.members, allocator))
                  .take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    return Json::Object(allocator).add("cut", cut_json(r.cut)).add("winningPhaseIndex", r.winning_phase).take();
  };
  return Algorithm_run::to_json(Algorithm_run::graph_only_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Stoer_wagner
