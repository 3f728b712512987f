#include "shortest_path/bellman_ford.hpp"

#include <deque>

#include "overloaded.hpp"

namespace Vannic::Bellman_ford {

namespace {

struct Entry {
  int tail, head, edge;
};

const char* status_name(Status status) {
  switch (status) {
    case Status::finite: return "finite";
    case Status::unreachable: return "unreachable";
    case Status::unbounded_below: return "unbounded-below";
  }
  return "";
}

const char* phase_name(Phase phase) { return phase == Phase::relaxation ? "relaxation" : "cycle-check"; }

}  // namespace

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const int start = Path::resolve(graph, start_id, "Bellman-Ford", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "Bellman-Ford");

  // Every adjacency entry, tails in vertex order, each tail's entries in list order.
  std::vector<Entry> scan;
  for (int u : graph.vertex_order())
    for (const Graph::Adjacency& a : graph.outgoing(u)) scan.push_back({u, a.neighbour, a.edge});

  const int n = graph.vertex_count();
  const auto size = static_cast<std::size_t>(n);
  std::vector<std::optional<Exact::t>> distance(size);
  Path::Parents parents(size);
  std::vector<char> unbounded(size, 0);
  std::deque<int> queue;
  std::vector<Event_t> trace;
  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };

  auto improve = [&](int v, Exact::t d, std::optional<Path::Parent> parent) {
    std::optional<Exact::t> previous = std::move(at(distance, v));
    at(distance, v) = d;
    at(parents, v) = parent;
    trace.push_back(Event::Improve_distance{v, std::move(d), std::move(previous), parent});
  };
  auto mark = [&](int v) {
    if (at(unbounded, v)) return;
    at(unbounded, v) = 1;
    queue.push_back(v);
    trace.push_back(Event::Mark_unbounded{v});
  };
  // The candidate through this entry when it would lower the head's distance.
  auto lowering = [&](const Entry& entry) -> std::optional<Exact::t> {
    trace.push_back(Event::Examine_edge{entry.edge, entry.tail, entry.head});
    const auto& tail = at(distance, entry.tail);
    if (!tail) return std::nullopt;
    Exact::t candidate = *tail + graph.edge(entry.edge).weight;
    const auto& head = at(distance, entry.head);
    if (head && !(candidate < *head)) return std::nullopt;
    return candidate;
  };

  improve(start, Exact::t(0), std::nullopt);
  int pass = 0;
  for (bool changed = true; pass < n - 1 && changed;) {
    ++pass;
    changed = false;
    trace.push_back(Event::Begin_pass{pass, Phase::relaxation});
    for (const Entry& entry : scan) {
      if (auto candidate = lowering(entry)) {
        changed = true;
        improve(entry.head, std::move(*candidate), Path::Parent{entry.tail, entry.edge});
      }
    }
    trace.push_back(Event::End_pass{pass, Phase::relaxation, changed});
  }

  trace.push_back(Event::Begin_pass{pass + 1, Phase::cycle_check});
  bool seeded = false;
  for (const Entry& entry : scan) {
    if (lowering(entry)) {
      seeded = true;
      trace.push_back(Event::Negative_cycle_seed{entry.edge, entry.tail, entry.head});
      mark(entry.head);
    }
  }
  trace.push_back(Event::End_pass{pass + 1, Phase::cycle_check, seeded});

  while (!queue.empty()) {
    const int v = queue.front();
    queue.pop_front();
    for (const Graph::Adjacency& a : graph.outgoing(v)) {
      if (at(unbounded, a.neighbour)) continue;
      trace.push_back(Event::Propagate_unbounded{a.edge, v, a.neighbour});
      mark(a.neighbour);
    }
  }

  Result result;
  auto status = [&](int v) {
    return at(unbounded, v) ? Status::unbounded_below : at(distance, v) ? Status::finite : Status::unreachable;
  };
  for (int v = 0; v < n; ++v) {
    Vertex record{v, status(v), std::nullopt, std::nullopt};
    if (record.status == Status::finite) {
      record.distance = at(distance, v);
      record.parent = at(parents, v);
    }
    result.vertices.push_back(std::move(record));
  }
  if (target) {
    result.target_status = status(*target);
    if (*result.target_status == Status::finite) {
      result.path = Path::walk(graph, start, *target, parents, "Bellman-Ford parent invariant violated",
                               "Bellman-Ford parent cycle invariant violated");
    }
  }
  trace.push_back(Event::Stop{});
  return Algorithm_run::make("shortest-path.bellman-ford",
                             Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto exact = [](const std::optional<Exact::t>& q) { return q ? std::optional(Exact::to_string(*q)) : std::nullopt; };
  auto edge_event = [&](const char* kind, int edge, int from, int to) {
    return Path::edge_event_json(graph, kind, edge, from, to, allocator);
  };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Improve_distance& e) {
              return Json::Object(allocator)
                  .add("kind", "improve-distance")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("distance", Exact::to_string(e.distance))
                  .add("previousDistance", exact(e.previous))
                  .add("parentVertexId", Path::parent_vertex_id(graph, e.parent))
                  .add("parentEdgeId", Path::parent_edge_id(graph, e.parent))
                  .take();
            },
            [&](const Event::Begin_pass& e) {
              return Json::Object(allocator).add("kind", "begin-pass").add("number", e.number).add("phase", phase_name(e.phase)).take();
            },
            [&](const Event::Examine_edge& e) { return edge_event("examine-edge", e.edge, e.from, e.to); },
            [&](const Event::End_pass& e) {
              return Json::Object(allocator)
                  .add("kind", "end-pass")
                  .add("number", e.number)
                  .add("phase", phase_name(e.phase))
                  .add("changed", e.changed)
                  .take();
            },
            [&](const Event::Negative_cycle_seed& e) { return edge_event("negative-cycle-seed", e.edge, e.from, e.to); },
            [&](const Event::Mark_unbounded& e) { return Path::vertex_event_json(graph, "mark-unbounded", e.vertex, allocator); },
            [&](const Event::Propagate_unbounded& e) { return edge_event("propagate-unbounded", e.edge, e.from, e.to); },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    auto vertex_json = [&](const Vertex& v) {
      return Json::Object(allocator)
          .add("vertexId", graph.vertex_id(v.vertex))
          .add("status", status_name(v.status))
          .add("distance", exact(v.distance))
          .add("parentVertexId", Path::parent_vertex_id(graph, v.parent))
          .add("parentEdgeId", Path::parent_edge_id(graph, v.parent))
          .take();
    };
    return Json::Object(allocator)
        .add("startId", parameters.start_id)
        .add("mode", Path::mode_name(parameters))
        .add("targetId", parameters.target_id)
        .add("vertices", Json::array_of(r.vertices, allocator, vertex_json))
        .add("targetStatus", r.target_status ? Json::string(status_name(*r.target_status), allocator) : Json::null())
        .add("path", Path::to_json(r.path, allocator))
        .take();
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Bellman_ford
