/*
 * Searches an undirected graph depth first from each vertex not yet reached and logs its steps in
 * a trace beside the result. On the way down a vertex gets the next index; on the way back its
 * low-link goes to its parent, and comparing it with the parent's index settles both the edge and
 * the parent. The run is then written as JSON, with positions turned into IDs through the graph.
 * It holds a pointer to that graph, so the graph must outlive it.
 */
#include "connectivity/bridges_articulation.hpp"

#include "errors.hpp"
#include "huge_pages.hpp"
#include "overloaded.hpp"

namespace Vannic::Bridges_articulation {

Run run(const Graph::t& graph) {
  if (graph.directed()) throw Invalid_argument("Bridges/articulation points require an undirected graph");

  const auto n = static_cast<std::size_t>(graph.vertex_count());
  // An index of -1 means not yet discovered.
  std::vector<int> index(n, -1), low_link(n, -1);
  Path::Parents parent(n);
  std::vector<bool> is_articulation(n, false);
  std::vector<bool> is_bridge(static_cast<std::size_t>(graph.edge_count()), false);
  // Stands in for one recursive call, so a long path of vertices deepens a vector and not the call
  // stack. child_count counts the vertices first reached from here, not the neighbours.
  struct Frame {
    int vertex;
    std::size_t next;  // first entry of the outgoing list not yet examined
    int child_count;
  };
  std::vector<Frame> stack;
  std::vector<Event_t> trace;
  // Room for the longest trace at once (six events a vertex: discovered, entered, exited, and
  // its parent lowered and its edge and parent checked, or checked as a root; two an outgoing
  // entry: examined, skipped or lowering its tail): only what is written is touched, and
  // nothing is moved as it grows.
  Huge_pages::reserve(trace, 6 * n + 2 * graph.outgoing_entry_count() + 1);
  stack.reserve(n);
  int next_index = 0;

  // decltype(auto) keeps the reference of an int vector and passes on the proxy of a vector<bool>,
  // so both can be assigned through it.
  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };
  auto snapshot = [&](int v) { return Vertex{v, at(index, v), at(low_link, v), at(parent, v)}; };
  // The parent is stored before the snapshot because the Discover event carries it. The low-link
  // starts at the vertex's own index and can only fall.
  auto discover = [&](int v, std::optional<Path::Parent> arrival) {
    at(index, v) = at(low_link, v) = next_index++;
    at(parent, v) = arrival;
    trace.push_back(Event::Discover{snapshot(v)});
    stack.push_back({v, 0, 0});
    trace.push_back(Event::Enter_dfs{v});
  };
  auto update = [&](int x, int candidate, const char* reason, int edge, int via) {
    Low_link::lower(low_link, trace, x, candidate, reason, edge, via);
  };

  for (int root : graph.vertex_order()) {
    if (at(index, root) != -1) continue;
    discover(root, std::nullopt);
    while (!stack.empty()) {
      Frame& top = stack.back();
      const int v = top.vertex;
      const auto& outgoing = graph.outgoing(v);
      if (top.next < outgoing.size()) {
        const Graph::Adjacency entry = outgoing[top.next++];
        const int w = entry.neighbour, e = entry.edge;
        trace.push_back(Event::Examine_edge{e, v, w});
        // Compared by edge, not by neighbour: a parallel edge to the parent counts as a back edge,
        // so neither of the two can be a bridge.
        if (at(parent, v) && at(parent, v)->edge == e) {
          trace.push_back(Event::Skip_parent_edge{e, v});
        } else if (at(index, w) == -1) {
          ++top.child_count;
          discover(w, Path::Parent{v, e});  // invalidates `top`
        } else {
          // Takes w's index, not its low-link. With triangles 0-1-2 and 2-3-4 searched from 0,
          // vertex 4 gets 2 from its edge to 2; taking low_link[2], which may already be 0, would
          // hide that 2 separates 3 and 4.
          update(v, at(index, w), "back-edge", e, w);
        }
        continue;
      }
      const int child_count = top.child_count;
      stack.pop_back();
      trace.push_back(Event::Exit_dfs{v});
      // A root has the smallest index of its tree, so the low-link test below would hold for each
      // child and prove nothing. Two tree children are what counts: in the path a-b-c started at
      // b, both a and c are children of b.
      if (!at(parent, v)) {
        at(is_articulation, v) = child_count >= 2;
        trace.push_back(Event::Check_root{v, child_count, child_count >= 2});
        continue;
      }
      const auto [u, e] = *at(parent, v);
      // v's low-link is final once its frame is gone, so it can be passed up and tested now.
      update(u, at(low_link, v), "child-return", e, v);
      // Strictly greater means that nothing below v reaches u or higher without e. Equality means
      // a cycle closes at u, so e is no bridge although u may still separate, hence >= further
      // down. In the path 0-1-2 from 0, low-link 2 against index 1 makes 1-2 a bridge.
      const bool bridge = at(low_link, v) > at(index, u);
      at(is_bridge, e) = bridge;
      trace.push_back(Event::Check_bridge{e, u, v, at(index, u), at(low_link, v), bridge});
      if (at(parent, u)) {
        const bool separates = at(low_link, v) >= at(index, u);
        // Set to true and never back, so a later child that does not separate leaves the mark in
        // place.
        if (separates) at(is_articulation, u) = true;
        trace.push_back(Event::Check_child{u, v, e, at(index, u), at(low_link, v), separates});
      }
    }
  }
  trace.push_back(Event::Stop{});

  Result result;
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (at(is_bridge, e)) result.bridges.push_back(e);
  }
  for (int v : graph.vertex_order()) {
    if (at(is_articulation, v)) result.articulation.push_back(v);
    result.vertices.push_back(snapshot(v));
  }
  return Algorithm_run::make("connectivity.bridges-articulation", Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto vertex_json = [&](const Vertex& v) {
    return Json::Object(allocator)
        .add("vertexId", graph.vertex_id(v.vertex))
        .add("index", v.index)
        .add("lowLink", v.low_link)
        .add("parentVertexId", Path::parent_vertex_id(graph, v.parent))
        .add("parentEdgeId", Path::parent_edge_id(graph, v.parent))
        .take();
  };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    // Each alternative of Event_t needs a lambda here; a new event type without one does not
    // compile.
    return std::visit(
        Overloaded{
            [&](const Event::Discover& e) {
              return Json::Object(allocator).add("kind", "discover").add("vertex", vertex_json(e.vertex)).take();
            },
            [&](const Event::Enter_dfs& e) { return vertex_event("enter-dfs", e.vertex); },
            [&](const Event::Examine_edge& e) { return Path::examine_edge_json(graph, e.edge, e.from, e.to, allocator); },
            [&](const Event::Skip_parent_edge& e) {
              return Json::Object(allocator)
                  .add("kind", "skip-parent-edge")
                  .add("edgeId", graph.edge_id(e.edge))
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .take();
            },
            [&](const Low_link::Update& e) { return Low_link::update_json(graph, e, allocator); },
            [&](const Event::Exit_dfs& e) { return vertex_event("exit-dfs", e.vertex); },
            [&](const Event::Check_bridge& e) {
              return Json::Object(allocator)
                  .add("kind", "check-bridge")
                  .add("edgeId", graph.edge_id(e.edge))
                  .add("parentVertexId", graph.vertex_id(e.parent))
                  .add("childVertexId", graph.vertex_id(e.child))
                  .add("parentIndex", e.parent_index)
                  .add("childLowLink", e.child_low_link)
                  .add("isBridge", e.is_bridge)
                  .take();
            },
            [&](const Event::Check_root& e) {
              // Shares its kind with the child check and differs by reason. A non-root vertex gets
              // one child check per tree child, and a single true among them makes it an
              // articulation point.
              return Json::Object(allocator)
                  .add("kind", "check-articulation")
                  .add("reason", "root-children")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("childCount", e.child_count)
                  .add("isArticulation", e.is_articulation)
                  .take();
            },
            [&](const Event::Check_child& e) {
              return Json::Object(allocator)
                  .add("kind", "check-articulation")
                  .add("reason", "child-separation")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("childVertexId", graph.vertex_id(e.child))
                  .add("edgeId", graph.edge_id(e.edge))
                  .add("vertexIndex", e.vertex_index)
                  .add("childLowLink", e.child_low_link)
                  .add("isArticulation", e.is_articulation)
                  .take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    return Json::Object(allocator)
        .add("bridgeEdgeIds", Path::edge_ids_json(graph, r.bridges, allocator))
        .add("articulationVertexIds", Path::vertex_ids_json(graph, r.articulation, allocator))
        .add("vertices", Json::array_of(r.vertices, allocator, vertex_json))
        .take();
  };
  return Algorithm_run::to_json(Algorithm_run::graph_only_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Bridges_articulation
