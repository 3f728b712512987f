/*
 * Orders the vertices of a directed graph by repeatedly emitting one whose remaining in-degree is
 * zero, and records the steps as events. `run` keeps two numberings apart: the in-degrees are
 * indexed by vertex, while the frontier holds ranks, which are positions in the vertex order. Once
 * the frontier is empty, whatever was not emitted is blocked. `to_json` reads events and result
 * back through the graph pointer kept in the run, so the graph must outlive the run.
 */
#include "kahn.hpp"

#include "errors.hpp"
#include "huge_pages.hpp"
#include "overloaded.hpp"
#include "path.hpp"
#include "rank_queue.hpp"

namespace Vannic::Kahn {

namespace {

// Copies the counts, so the snapshot in the first event stays as it was while `run` goes on
// decrementing. The input is indexed by vertex; the rows come out in vertex order.
std::vector<Indegree> indegrees_of(const Graph::t& graph, const std::vector<int>& indegree) {
  std::vector<Indegree> rows;
  rows.reserve(indegree.size());
  for (int v : graph.vertex_order()) rows.push_back({v, indegree[static_cast<std::size_t>(v)]});
  return rows;
}

}  // namespace

Run run(const Graph::t& graph) {
  if (!graph.directed()) throw Invalid_argument("Kahn requires a directed graph");

  const std::vector<int>& order = graph.vertex_order();
  const auto n = order.size();
  std::vector<int> rank(n), indegree(n, 0);
  std::vector<bool> emitted(n, false);
  // Inverse of `order`: an order of 2, 0, 1 gives vertex 2 rank 0, vertex 0 rank 1 and vertex 1
  // rank 2.
  for (std::size_t i = 0; i < n; ++i) rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  // Counted per edge, not per neighbour, since the main loop decrements once for each outgoing
  // entry.
  for (int e = 0; e < graph.edge_count(); ++e) ++indegree[static_cast<std::size_t>(graph.edge(e).to)];

  std::vector<Event_t> trace;
  // Room for the longest trace at once (three events a vertex as it enters and leaves the
  // frontier and is emitted, one an outgoing entry, the indegrees and the stop): only what is
  // written is touched, and nothing is moved as it grows.
  Huge_pages::reserve(trace, 3 * n + graph.outgoing_entry_count() + 2);
  Result result;
  result.emitted.reserve(n);
  // The frontier by rank: a vertex enters it once, so its ranks are distinct.
  Rank_queue::t frontier(static_cast<int>(n));
  trace.push_back(Event::Initialize_indegrees{indegrees_of(graph, indegree)});
  auto add = [&](int v) {
    frontier.push(rank[static_cast<std::size_t>(v)]);
    trace.push_back(Event::Add_frontier{v});
  };
  for (int v : order) {
    if (indegree[static_cast<std::size_t>(v)] == 0) add(v);
  }
  while (!frontier.empty()) {
    // The queue hands back a rank; `order` turns it into the vertex again.
    const int v = order[static_cast<std::size_t>(frontier.pop())];
    trace.push_back(Event::Remove_frontier{v});
    emitted[static_cast<std::size_t>(v)] = true;
    result.emitted.push_back(v);
    trace.push_back(Event::Emit_vertex{v});
    for (const Graph::Adjacency& entry : graph.outgoing(v)) {
      int& d = indegree[static_cast<std::size_t>(entry.neighbour)];
      --d;
      trace.push_back(Event::Decrement_indegree{entry.edge, v, entry.neighbour, d + 1, d});
      // Counts only fall, so zero is reached at most once and no vertex is added twice; one that
      // started at zero has no incoming edge to bring it here.
      if (d == 0) add(entry.neighbour);
    }
  }
  // Left over are the vertices on a cycle and those reachable from one: with edges a to b, b to c,
  // c to b and c to d, a is emitted while b, c and d are blocked, each with a count of 1 at the
  // end.
  for (int v : order) {
    if (!emitted[static_cast<std::size_t>(v)]) result.blocked.push_back(v);
  }
  // A graph without vertices blocks nothing and so counts as complete.
  result.cycle_detected = !result.blocked.empty();
  result.indegrees = indegrees_of(graph, indegree);
  trace.push_back(Event::Stop{result.cycle_detected});
  return Algorithm_run::make("ordering.kahn", Algorithm_run::Graph_input<Algorithm_run::No_parameters>{&graph, {}}, std::move(result),
                             std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  // Shared by the stop event and the result, so that both name the outcome alike.
  auto outcome = [](bool cycle_detected) { return cycle_detected ? "cycle-detected" : "complete"; };
  auto indegrees_json = [&](const std::vector<Indegree>& rows) {
    return Json::array_of(rows, allocator, [&](const Indegree& row) {
      return Json::Object(allocator).add("vertexId", graph.vertex_id(row.vertex)).add("indegree", row.indegree).take();
    });
  };
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Initialize_indegrees& e) {
              return Json::Object(allocator).add("kind", "initialize-indegrees").add("indegrees", indegrees_json(e.indegrees)).take();
            },
            [&](const Event::Add_frontier& e) { return vertex_event("add-frontier", e.vertex); },
            [&](const Event::Remove_frontier& e) { return vertex_event("remove-frontier", e.vertex); },
            [&](const Event::Emit_vertex& e) { return vertex_event("emit-vertex", e.vertex); },
            [&](const Event::Decrement_indegree& e) {
              return Json::Object(allocator)
                  .add("kind", "decrement-indegree")
                  .add("edgeId", graph.edge_id(e.edge))
                  .add("fromId", graph.vertex_id(e.from))
                  .add("toId", graph.vertex_id(e.to))
                  .add("before", e.before)
                  .add("after", e.after)
                  .take();
            },
            [&](const Event::Stop& e) { return Json::Object(allocator).add("kind", "stop").add("outcome", outcome(e.cycle_detected)).take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    return Json::Object(allocator)
        .add("outcome", outcome(r.cycle_detected))
        .add("vertexIds", Path::vertex_ids_json(graph, r.emitted, allocator))
        .add("blockedVertexIds", Path::vertex_ids_json(graph, r.blocked, allocator))
        .add("indegrees", indegrees_json(r.indegrees))
        .take();
  };
  return Algorithm_run::to_json(Algorithm_run::graph_only_input_json(allocator), result_json, event_json, run, allocator);
}

}  // namespace Vannic::Kahn
