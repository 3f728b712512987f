/*
 * Runs a depth-first search without recursion and records every step as an event, then renders the
 * run as JSON. Each frame remembers how far its vertex's outgoing list has been read, so the
 * search resumes there once a deeper vertex is popped. A single helper marks, records and pushes
 * each discovered vertex, keeping the result and the trace in step. Discovering the target ends
 * the loop and leaves the open frames as part of the result.
 */
#include "search/dfs.hpp"

#include "huge_pages.hpp"
#include "overloaded.hpp"

namespace Vannic::Dfs {

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const int start = Path::resolve(graph, start_id, "DFS", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "DFS");

  const auto n = static_cast<std::size_t>(graph.vertex_count());
  // Also the visited mark, with -1 for undiscovered. It counts tree edges, not the shortest
  // distance: with a→b, a→c and b→c read in that order, c is found through b at depth 2.
  std::vector<int> depth(n, -1);
  Path::Parents parents(n);
  struct Frame {
    int vertex;
    std::size_t next;  // first entry of the outgoing list not yet examined
  };
  std::vector<Frame> stack;
  bool found = false;
  Result result;
  std::vector<Event_t> trace;
  // Room for the longest trace and lists at once (four events a vertex as it is discovered,
  // pushed, finished and popped, one an outgoing entry, the stop): only what is written is
  // touched, and nothing is moved as they grow.
  Huge_pages::reserve(trace, 4 * n + graph.outgoing_entry_count() + 1);
  Huge_pages::reserve(result.discoveries, n);
  Huge_pages::reserve(result.finished, n);
  // A vertex is pushed at most once, so n frames suffice and the stack never reallocates; `top` in
  // the loop therefore stays valid across a push.
  stack.reserve(n);

  auto discover = [&](int v, int d, std::optional<Path::Parent> parent) {
    depth[static_cast<std::size_t>(v)] = d;
    parents[static_cast<std::size_t>(v)] = parent;
    result.discoveries.push_back({v, d, parent});
    trace.push_back(Event::Discover{result.discoveries.back()});
    stack.push_back({v, 0});
    trace.push_back(Event::Push{v});
    // A start that is itself the target sets this on the first call, so no edge is examined.
    if (target && v == *target) found = true;
  };

  discover(start, 0, std::nullopt);
  while (!stack.empty() && !found) {
    Frame& top = stack.back();
    const int v = top.vertex;
    const auto& outgoing = graph.outgoing(v);
    if (top.next < outgoing.size()) {
      // Moves the index on before going deeper, so this entry is not examined again when the frame
      // comes back to the top.
      const Graph::Adjacency entry = outgoing[top.next++];
      trace.push_back(Event::Examine_edge{entry.edge, v, entry.neighbour});
      if (depth[static_cast<std::size_t>(entry.neighbour)] == -1) {
        discover(entry.neighbour, depth[static_cast<std::size_t>(v)] + 1, Path::Parent{v, entry.edge});
      }
    } else {
      // Reached only once the outgoing list is used up, so every vertex discovered beneath this
      // one is already finished.
      result.finished.push_back(v);
      trace.push_back(Event::Finish_vertex{v});
      stack.pop_back();
      trace.push_back(Event::Pop{v});
    }
  }
  trace.push_back(Event::Stop{found});

  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, "DFS parent invariant violated");
  }
  // After a successful search the frames are the tree path from start to target: for a→b→c with
  // target c they are a, b, c, with nothing finished on that path. After a full traversal the list
  // is empty.
  for (const Frame& frame : stack) result.stack.push_back(frame.vertex);
  // Stores the graph's address, not a copy; the graph has to stay alive for as long as the run is
  // rendered.
  return Algorithm_run::make("traversal.dfs", Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  // Serves both the discover events and the final list, so a discovery looks the same in each.
  auto discovery_json = [&](const Discovery& d) {
    return Path::discovery_json(graph, d.vertex, "depth", d.depth, d.parent, allocator);
  };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Discover& e) {
              return Json::Object(allocator).add("kind", "discover").add("vertex", discovery_json(e.vertex)).take();
            },
            [&](const Event::Push& e) { return vertex_event("push", e.vertex); },
            [&](const Event::Examine_edge& e) { return Path::examine_edge_json(graph, e.edge, e.from, e.to, allocator); },
            [&](const Event::Finish_vertex& e) { return vertex_event("finish-vertex", e.vertex); },
            [&](const Event::Pop& e) { return vertex_event("pop", e.vertex); },
            [&](const Event::Stop& e) { return Path::stop_json(e.target_found, allocator); },
        },
        event);
  };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
      o.add("discoveries", Json::array_of(r.discoveries, allocator, discovery_json))
          .add("finishedVertexIds", Path::vertex_ids_json(graph, r.finished, allocator))
          .add("stackVertexIds", Path::vertex_ids_json(graph, r.stack, allocator));
    });
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Dfs
