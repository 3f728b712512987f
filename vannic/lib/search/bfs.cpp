#include "search/bfs.hpp"

#include <deque>

#include "overloaded.hpp"

namespace Vannic::Bfs {

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const int start = Path::resolve(graph, start_id, "BFS", "start");
  const std::optional<int> target =
      target_id ? std::optional(Path::resolve(graph, *target_id, "BFS", "target")) : std::nullopt;

  const auto n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<int> distance(n, -1);
  Path::Parents parents(n);
  std::deque<int> queue;
  bool found = false;
  Result result;
  std::vector<Event_t> trace;

  auto discover = [&](int v, int d, std::optional<Path::Parent> parent) {
    distance[static_cast<std::size_t>(v)] = d;
    parents[static_cast<std::size_t>(v)] = parent;
    result.discoveries.push_back({v, d, parent});
    trace.push_back(Event::Discover{result.discoveries.back()});
    queue.push_back(v);
    trace.push_back(Event::Enqueue{v});
    if (target && v == *target) found = true;
  };

  discover(start, 0, std::nullopt);
  while (!queue.empty() && !found) {
    const int u = queue.front();
    queue.pop_front();
    trace.push_back(Event::Dequeue{u});
    for (const Graph::Adjacency& entry : graph.outgoing(u)) {
      if (found) break;
      trace.push_back(Event::Examine_edge{entry.edge, u, entry.neighbour});
      if (distance[static_cast<std::size_t>(entry.neighbour)] == -1) {
        discover(entry.neighbour, distance[static_cast<std::size_t>(u)] + 1, Path::Parent{u, entry.edge});
      }
    }
    if (!found) {
      result.finished.push_back(u);
      trace.push_back(Event::Finish_vertex{u});
    }
  }
  trace.push_back(Event::Stop{found});

  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, "BFS parent invariant violated");
  }
  result.frontier.assign(queue.begin(), queue.end());
  return Algorithm_run::make("traversal.bfs", Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto ids = [&](const std::vector<int>& vertices) { return Path::vertex_ids_json(graph, vertices, allocator); };
  auto discovery_json = [&](const Discovery& d) {
    return Json::Object(allocator)
        .add("vertexId", graph.vertex_id(d.vertex))
        .add("distance", d.distance)
        .add("parentVertexId", Path::parent_vertex_id(graph, d.parent))
        .add("parentEdgeId", Path::parent_edge_id(graph, d.parent))
        .take();
  };
  auto event_json = [&](const Event_t& event) {
    if (auto* e = std::get_if<Event::Examine_edge>(&event)) return Path::examine_edge_json(graph, e->edge, e->from, e->to, allocator);
    Json::Object o(allocator);
    std::visit(Overloaded{
                   [&](const Event::Discover& e) { o.add("kind", "discover").add("vertex", discovery_json(e.vertex)); },
                   [&](const Event::Enqueue& e) { o.add("kind", "enqueue").add("vertexId", graph.vertex_id(e.vertex)); },
                   [&](const Event::Dequeue& e) { o.add("kind", "dequeue").add("vertexId", graph.vertex_id(e.vertex)); },
                   [&](const Event::Examine_edge&) {},
                   [&](const Event::Finish_vertex& e) {
                     o.add("kind", "finish-vertex").add("vertexId", graph.vertex_id(e.vertex));
                   },
                   [&](const Event::Stop& e) { o.add("kind", "stop").add("reason", e.target_found ? "target-found" : "exhausted"); },
               },
               event);
    return o.take();
  };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    return Json::Object(allocator)
        .add("startId", parameters.start_id)
        .add("mode", Path::mode_name(parameters))
        .add("targetId", parameters.target_id)
        .add("discoveries", Json::array_of(r.discoveries, allocator, discovery_json))
        .add("finishedVertexIds", ids(r.finished))
        .add("frontierVertexIds", ids(r.frontier))
        .add("found", r.found)
        .add("path", Path::to_json(r.path, allocator))
        .take();
  };
  auto input_json = [&](const auto& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Path::Search_parameters& p) { return Path::parameters_to_json(p, allocator); }, input, allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::Bfs
