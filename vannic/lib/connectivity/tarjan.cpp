/*
 * Searches a directed graph depth first and cuts it into strongly connected components, logging
 * its steps in a trace. Two stacks work together: frames holds the path being searched, while
 * component_stack also keeps finished vertices whose component is still open. When a vertex
 * finishes with its low-link equal to its index, it and what lies above it on component_stack are
 * popped as one component. The run keeps a pointer to the graph, which to_json reads for IDs, so
 * the graph must outlive it.
 */
#include "connectivity/tarjan.hpp"

#include <algorithm>
#include <bit>

#include "errors.hpp"
#include "huge_pages.hpp"
#include "overloaded.hpp"

namespace Vannic::Tarjan {

Run run(const Graph::t& graph) {
  if (!graph.directed()) throw Invalid_argument("Tarjan requires a directed graph");

  const auto n = static_cast<std::size_t>(graph.vertex_count());
  // -1 marks a vertex without an index or component yet; position is the inverse of the vertex
  // order, kept for sorting by it.
  std::vector<int> index(n, -1), low_link(n, -1), component_id(n, -1), position(n, 0);
  std::vector<bool> on_stack(n, false);
  for (std::size_t rank = 0; rank < n; ++rank) position[static_cast<std::size_t>(graph.vertex_order()[rank])] = static_cast<int>(rank);
  // arrival is the tree edge into the vertex, empty for a root; it is needed again when the frame
  // ends.
  struct Frame {
    int vertex;
    std::optional<Path::Parent> arrival;
    std::size_t next;  // first entry of the outgoing list not yet examined
  };
  std::vector<Frame> frames;
  std::vector<int> component_stack;
  Result result;
  std::vector<Event_t> trace;
  // Room for the longest trace at once (eight events a vertex: discovered, entered, pushed,
  // exited, checked, popped, a component emitted, a child's return lowering its parent; two an
  // outgoing entry: examined, lowering its tail), and for the rows: only what is written is
  // touched, and nothing is moved as they grow.
  Huge_pages::reserve(trace, 8 * n + 2 * graph.outgoing_entry_count() + 1);
  frames.reserve(n);
  component_stack.reserve(n);
  result.vertices.reserve(n);
  int next_index = 0;

  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };
  auto discover = [&](int v, std::optional<Path::Parent> arrival) {
    at(index, v) = at(low_link, v) = next_index++;
    trace.push_back(Event::Discover{v, at(index, v), at(low_link, v)});
    frames.push_back({v, arrival, 0});
    trace.push_back(Event::Enter_dfs{v});
    component_stack.push_back(v);
    at(on_stack, v) = true;
    trace.push_back(Event::Push_scc{v});
  };
  auto update = [&](int x, int candidate, const char* reason, int edge, int via) {
    Low_link::lower(low_link, trace, x, candidate, reason, edge, via);
  };
  // Gives the component the next free number, 0 for the first. It may run only when root's
  // low-link equals its index, as the vertices above root then belong to its component.
  auto pop_component = [&](int root) {
    Component component{static_cast<int>(result.components.size()), {}};
    int w = -1;
    do {
      if (component_stack.empty()) throw Failure("Tarjan SCC stack invariant");
      w = component_stack.back();
      component_stack.pop_back();
      at(on_stack, w) = false;
      at(component_id, w) = component.component_id;
      trace.push_back(Event::Pop_scc{w});
      component.vertices.push_back(w);
    } while (w != root);
    // In vertex order: a large component is read off the vertex order in one pass, which costs
    // less than sorting it once it holds a good share of the vertices.
    const std::size_t size = component.vertices.size();
    // The bit width stands for the logarithm in the cost of a sort. With n = 1000, a component of
    // 100 gives 100 * 7 = 700 and is sorted; one of 200 gives 200 * 8 = 1600 and is read off the
    // order.
    if (size * static_cast<std::size_t>(std::bit_width(size)) > n) {
      component.vertices.clear();
      for (int v : graph.vertex_order()) {
        if (at(component_id, v) == component.component_id) component.vertices.push_back(v);
      }
    } else {
      std::sort(component.vertices.begin(), component.vertices.end(), [&](int a, int b) { return at(position, a) < at(position, b); });
    }
    // Copied first and moved second: the result and the trace each own a list, and the reverse
    // order would store an emptied one.
    result.components.push_back(component);
    trace.push_back(Event::Emit_component{std::move(component)});
  };

  for (int root : graph.vertex_order()) {
    if (at(index, root) != -1) continue;
    discover(root, std::nullopt);
    while (!frames.empty()) {
      Frame& top = frames.back();
      const int v = top.vertex;
      const auto& outgoing = graph.outgoing(v);
      if (top.next < outgoing.size()) {
        const Graph::Adjacency entry = outgoing[top.next++];
        const int w = entry.neighbour;
        trace.push_back(Event::Examine_edge{entry.edge, v, w});
        if (at(index, w) == -1) {
          discover(w, Path::Parent{v, entry.edge});  // invalidates `top`
        } else if (at(on_stack, w)) {
          // Reached only while w's component is open; a closed one cannot lead back to v. With
          // edges 0 to 1, 0 to 2 and 2 to 1, vertex 1 is already popped when 2 examines it, and
          // taking its index 1 would stop 2 from being a root.
          update(v, at(index, w), "stack-edge", entry.edge, w);
        }
        continue;
      }
      // Copied out because pop_back ends the frame that top refers to.
      const std::optional<Path::Parent> arrival = top.arrival;
      frames.pop_back();
      trace.push_back(Event::Exit_dfs{v});
      // Equality means v's subtree reaches no open vertex older than v, so v is the first
      // discovered of its component.
      const bool is_root = at(low_link, v) == at(index, v);
      trace.push_back(Event::Check_component_root{v, at(index, v), at(low_link, v), is_root});
      if (is_root) pop_component(v);
      // Runs even after v's component was popped: v's low-link is then its own index, which is
      // larger than the parent's, so nothing is lowered or logged.
      if (arrival) update(arrival->vertex, at(low_link, v), "child-return", arrival->edge, v);
    }
  }
  trace.push_back(Event::Stop{});

  // No component_id is -1 by now: each search starts with an empty component_stack, and its root,
  // having the smallest index there, empties it again on finishing.
  for (int v : graph.vertex_order()) result.vertices.push_back({v, at(index, v), at(low_link, v), at(component_id, v)});
  return Algorithm_run::make("connectivity.tarjan", Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  // Serves both the emit-component event and the final list, so the two have the same shape.
  auto component_json = [&](const Component& c) {
    return Json::Object(allocator)
        .add("componentId", c.component_id)
        .add("vertexIds", Path::vertex_ids_json(graph, c.vertices, allocator))
        .take();
  };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Discover& e) {
              return Json::Object(allocator)
                  .add("kind", "discover")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("index", e.index)
                  .add("lowLink", e.low_link)
                  .take();
            },
            [&](const Event::Enter_dfs& e) { return vertex_event("enter-dfs", e.vertex); },
            [&](const Event::Push_scc& e) { return vertex_event("push-scc", e.vertex); },
            [&](const Event::Examine_edge& e) { return Path::examine_edge_json(graph, e.edge, e.from, e.to, allocator); },
            [&](const Low_link::Update& e) { return Low_link::update_json(graph, e, allocator); },
            [&](const Event::Exit_dfs& e) { return vertex_event("exit-dfs", e.vertex); },
            [&](const Event::Check_component_root& e) {
              return Json::Object(allocator)
                  .add("kind", "check-component-root")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("index", e.index)
                  .add("lowLink", e.low_link)
                  .add("isRoot", e.is_root)
                  .take();
            },
            [&](const Event::Pop_scc& e) { return vertex_event("pop-scc", e.vertex); },
            [&](const Event::Emit_component& e) {
              return Json::Object(allocator).add("kind", "emit-component").add("component", component_json(e.component)).take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    // A row carries the final low-link, while a Discover event shows it at discovery, where it
    // still equals the index.
    auto row_json = [&](const Vertex_row& row) {
      return Json::Object(allocator)
          .add("vertexId", graph.vertex_id(row.vertex))
          .add("index", row.index)
          .add("lowLink", row.low_link)
          .add("componentId", row.component_id)
          .take();
    };
    return Json::Object(allocator)
        .add("vertices", Json::array_of(r.vertices, allocator, row_json))
        .add("components", Json::array_of(r.components, allocator, component_json))
        .take();
  };
  return Algorithm_run::to_json(Algorithm_run::graph_only_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Tarjan
