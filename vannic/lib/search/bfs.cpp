/*
 * Runs a breadth-first search and records every step as an event, then renders the run as JSON.
 * One helper does all the bookkeeping of a discovery, for the start as for later vertices, so
 * marks, parents, result list, queue and trace stay in step. The search ends when the queue is
 * empty or the target is discovered, and what is left in the queue becomes the frontier.
 */
#include "search/bfs.hpp"

#include <deque>

#include "huge_pages.hpp"
#include "overloaded.hpp"

namespace Vannic::Bfs {

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const int start = Path::resolve(graph, start_id, "BFS", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "BFS");

  const auto n = static_cast<std::size_t>(graph.vertex_count());
  // Doubles as the visited mark: -1 means not yet discovered.
  std::vector<int> distance(n, -1);
  Path::Parents parents(n);
  std::deque<int> queue;
  bool found = false;
  Result result;
  std::vector<Event_t> trace;
  // Room for the longest trace and lists at once (three events a vertex as it is discovered,
  // dequeued and finished, one an outgoing entry, the stop): only what is written is touched,
  // and nothing is moved as they grow.
  Huge_pages::reserve(trace, 4 * n + graph.outgoing_entry_count() + 1);
  Huge_pages::reserve(result.discoveries, n);
  Huge_pages::reserve(result.finished, n);

  // Sets the distance before queueing, so a vertex enters the queue at most once even if several
  // vertices lead to it. The target counts as found here, not when dequeued; if it is the start,
  // the main loop never runs.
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
      // The queue hands out vertices in order of distance, so the first discovery gives the fewest
      // edges; later edges to the same vertex are examined but change nothing.
      if (distance[static_cast<std::size_t>(entry.neighbour)] == -1) {
        discover(entry.neighbour, distance[static_cast<std::size_t>(u)] + 1, Path::Parent{u, entry.edge});
      }
    }
    // When the target turns up, the vertex being scanned is left unfinished. Having been dequeued
    // already, it appears in neither the finished list nor the frontier.
    if (!found) {
      result.finished.push_back(u);
      trace.push_back(Event::Finish_vertex{u});
    }
  }
  trace.push_back(Event::Stop{found});

  // Without a target `found` stays unset, which tells a plain traversal from a search that failed.
  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, "BFS parent invariant violated");
  }
  // After a successful search this includes the target, which was queued on discovery; after a
  // full traversal it is empty.
  result.frontier.assign(queue.begin(), queue.end());
  // The run holds a pointer to the graph, which to_json reads through, so the graph must outlive
  // the run.
  return Algorithm_run::make("traversal.bfs", Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto discovery_json = [&](const Discovery& d) {
    return Path::discovery_json(graph, d.vertex, "distance", d.distance, d.parent, allocator);
  };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Discover& e) {
              return Json::Object(allocator).add("kind", "discover").add("vertex", discovery_json(e.vertex)).take();
            },
            [&](const Event::Enqueue& e) { return vertex_event("enqueue", e.vertex); },
            [&](const Event::Dequeue& e) { return vertex_event("dequeue", e.vertex); },
            [&](const Event::Examine_edge& e) { return Path::examine_edge_json(graph, e.edge, e.from, e.to, allocator); },
            [&](const Event::Finish_vertex& e) { return vertex_event("finish-vertex", e.vertex); },
            [&](const Event::Stop& e) { return Path::stop_json(e.target_found, allocator); },
        },
        event);
  };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    // The callback adds the fields peculiar to this search to the object that the shared helper
    // builds.
    return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
      o.add("discoveries", Json::array_of(r.discoveries, allocator, discovery_json))
          .add("finishedVertexIds", Path::vertex_ids_json(graph, r.finished, allocator))
          .add("frontierVertexIds", Path::vertex_ids_json(graph, r.frontier, allocator));
    });
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Bfs
