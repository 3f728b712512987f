#include "matching/hopcroft_karp.hpp"

#include <algorithm>
#include <climits>
#include <deque>

#include "errors.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Hopcroft_karp {

namespace {

constexpr int no_level = -1;
constexpr int left_side = 0, right_side = 1;

}  // namespace

Run run(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids) {
  if (graph.directed()) throw Invalid_argument("Hopcroft-Karp requires an undirected graph");
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<int> side(n, -1);
  for (const auto* list : {&left_ids, &right_ids}) {
    for (const std::string& id : *list) {
      const auto v = graph.vertex_index(id);
      if (!v) throw Invalid_argument("unknown partition vertex: " + id);
      if (side[static_cast<std::size_t>(*v)] != -1) throw Invalid_argument("Hopcroft-Karp partitions must contain each vertex exactly once");
      side[static_cast<std::size_t>(*v)] = list == &left_ids ? left_side : right_side;
    }
  }
  if (std::find(side.begin(), side.end(), -1) != side.end()) throw Invalid_argument("Hopcroft-Karp partitions must cover every vertex");
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (side[static_cast<std::size_t>(graph.edge(e).from)] == side[static_cast<std::size_t>(graph.edge(e).to)]) {
      throw Invalid_argument("Hopcroft-Karp edges must cross the bipartition");
    }
  }

  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };
  Parameters parameters;
  for (int v : graph.vertex_order()) (at(side, v) == left_side ? parameters.left : parameters.right).push_back(v);
  const std::vector<int>& left = parameters.left;
  std::vector<std::optional<int>> matched(n);
  // Residual from v: a left vertex along any edge but its match, a right vertex along its match.
  auto residual = [&](int v, int e) { return (at(side, v) == left_side) == (at(matched, v) != e); };
  auto optional_level = [](int level) { return level == no_level ? std::nullopt : std::optional<int>(level); };
  std::vector<int> level(n), cursor(n);
  std::vector<bool> used(n);
  std::vector<Event_t> trace;

  for (int phase = 0;; ++phase) {
    trace.push_back(Event::Begin_phase{phase});
    std::fill(level.begin(), level.end(), no_level);
    int shortest = INT_MAX;
    std::deque<int> queue;
    auto set_level = [&](int v, int value) {
      trace.push_back(Event::Level{v, optional_level(at(level, v)), optional_level(value)});
      at(level, v) = value;
    };
    for (int u : left) {
      if (at(matched, u)) continue;
      set_level(u, 0);
      queue.push_back(u);
      trace.push_back(Event::Enqueue{u});
    }
    while (!queue.empty()) {
      const int u = queue.front();
      queue.pop_front();
      trace.push_back(Event::Dequeue{u});
      if (at(level, u) >= shortest) continue;
      for (const Graph::Adjacency& entry : graph.incident(u)) {
        const int w = entry.neighbour;
        const bool eligible = residual(u, entry.edge) && at(level, w) == no_level;
        trace.push_back(Event::Examine_edge{false, entry.edge, u, w, eligible});
        if (!eligible) continue;
        set_level(w, at(level, u) + 1);
        if (at(side, w) == right_side && !at(matched, w)) {
          shortest = at(level, w);
        } else {
          queue.push_back(w);
          trace.push_back(Event::Enqueue{w});
        }
      }
    }
    trace.push_back(Event::End_levels{shortest == INT_MAX ? std::nullopt : std::optional<int>(shortest)});
    if (shortest == INT_MAX) break;

    std::fill(cursor.begin(), cursor.end(), 0);
    std::fill(used.begin(), used.end(), false);
    int augmentations = 0;
    for (int u : left) {
      if (at(matched, u) || at(used, u)) continue;
      std::vector<int> vertices{u}, edges;
      bool found = false;
      trace.push_back(Event::Push{u});
      while (!vertices.empty() && !found) {
        const int v = vertices.back();
        const auto& adjacency = graph.incident(v);
        if (at(side, v) == right_side && !at(matched, v) && at(level, v) == shortest) {
          found = true;
        } else if (static_cast<std::size_t>(at(cursor, v)) == adjacency.size()) {
          set_level(v, no_level);
          vertices.pop_back();
          trace.push_back(Event::Pop{v});
          if (!edges.empty()) edges.pop_back();
        } else {
          const Graph::Adjacency entry = adjacency[static_cast<std::size_t>(at(cursor, v)++)];
          const int w = entry.neighbour;
          const bool eligible = !at(used, w) && residual(v, entry.edge) && at(level, w) == at(level, v) + 1 && at(level, w) <= shortest;
          trace.push_back(Event::Examine_edge{true, entry.edge, v, w, eligible});
          if (eligible) {
            edges.push_back(entry.edge);
            vertices.push_back(w);
            trace.push_back(Event::Push{w});
          }
        }
      }
      if (!found) continue;
      Event::Augment augment{vertices, edges, {}, {}};
      for (std::size_t i = 0; i < edges.size(); ++i) (i % 2 == 0 ? augment.added : augment.removed).push_back(edges[i]);
      for (int e : augment.removed) at(matched, graph.edge(e).from) = at(matched, graph.edge(e).to) = std::nullopt;
      for (int e : augment.added) at(matched, graph.edge(e).from) = at(matched, graph.edge(e).to) = e;
      for (int v : vertices) at(used, v) = true;
      trace.push_back(std::move(augment));
      ++augmentations;
      for (auto v = vertices.rbegin(); v != vertices.rend(); ++v) trace.push_back(Event::Pop{*v});
    }
    if (augmentations == 0) throw Failure("Hopcroft-Karp nonempty level graph produced no augmentation");
    trace.push_back(Event::End_phase{phase, augmentations});
  }

  Result result;
  for (int u : left) {
    if (const auto e = at(matched, u)) result.pairs.push_back({u, graph.other_end(*e, u), *e});
  }
  for (int v : graph.vertex_order()) {
    if (!at(matched, v)) result.unmatched.push_back(v);
  }
  trace.push_back(Event::Stop{});
  return Algorithm_run::make("matching.hopcroft-karp", Algorithm_run::Graph_input<Parameters>{&graph, std::move(parameters)}, std::move(result),
                             std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto optional_int = [](const std::optional<int>& value) { return value ? Json::integer(*value) : Json::null(); };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Begin_phase& e) { return Json::Object(allocator).add("kind", "begin-phase").add("phaseIndex", e.phase).take(); },
            [&](const Event::Level& e) {
              return Json::Object(allocator)
                  .add("kind", "level")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("before", optional_int(e.before))
                  .add("after", optional_int(e.after))
                  .take();
            },
            [&](const Event::Enqueue& e) { return vertex_event("enqueue", e.vertex); },
            [&](const Event::Dequeue& e) { return vertex_event("dequeue", e.vertex); },
            [&](const Event::Examine_edge& e) {
              return Json::Object(allocator)
                  .add("kind", "examine-edge")
                  .add("stage", e.augmenting_stage ? "augmenting" : "levels")
                  .add("edgeId", graph.edge_id(e.edge))
                  .add("fromId", graph.vertex_id(e.from))
                  .add("toId", graph.vertex_id(e.to))
                  .add("eligible", e.eligible)
                  .take();
            },
            [&](const Event::End_levels& e) { return Json::Object(allocator).add("kind", "end-levels").add("shortestLength", optional_int(e.shortest)).take(); },
            [&](const Event::Push& e) { return vertex_event("push", e.vertex); },
            [&](const Event::Pop& e) { return vertex_event("pop", e.vertex); },
            [&](const Event::Augment& e) {
              return Json::Object(allocator)
                  .add("kind", "augment")
                  .add("vertexIds", Path::vertex_ids_json(graph, e.vertices, allocator))
                  .add("edgeIds", Path::edge_ids_json(graph, e.edges, allocator))
                  .add("removedEdgeIds", Path::edge_ids_json(graph, e.removed, allocator))
                  .add("addedEdgeIds", Path::edge_ids_json(graph, e.added, allocator))
                  .take();
            },
            [&](const Event::End_phase& e) {
              return Json::Object(allocator).add("kind", "end-phase").add("phaseIndex", e.phase).add("augmentationCount", e.augmentations).take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    auto pair_json = [&](const Pair& p) {
      return Json::Object(allocator)
          .add("leftId", graph.vertex_id(p.left))
          .add("rightId", graph.vertex_id(p.right))
          .add("edgeId", graph.edge_id(p.edge))
          .take();
    };
    return Json::Object(allocator)
        .add("matchingSize", r.pairs.size())
        .add("pairs", Json::array_of(r.pairs, allocator, pair_json))
        .add("unmatchedVertexIds", Path::vertex_ids_json(graph, r.unmatched, allocator))
        .take();
  };
  auto input_json = [&](const Algorithm_run::Graph_input<Parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Parameters& p) {
          return Json::Object(allocator)
              .add("leftVertexIds", Path::vertex_ids_json(graph, p.left, allocator))
              .add("rightVertexIds", Path::vertex_ids_json(graph, p.right, allocator))
              .take();
        },
        input, allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::Hopcroft_karp
