/*
 * Finds a maximum flow by repeated augmenting paths. compute keeps one residual network, search
 * looks in it for a path from source to sink, breadth-first or depth-first, and augment pushes
 * along that path what its tightest arc allows. The first search that misses the sink ends the
 * loop, and the vertices it reached give finish the cut. The steps go out as events through emit,
 * which run stores and stream has written at once. resolve, arc_value, augment and finish also
 * serve Dinic, which brings its own search.
 */
#include "mfmc/flow_core.hpp"

#include <algorithm>
#include <deque>

#include "errors.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Flow_core {

namespace {

using Residual_network::Arc;

// When path is set, the search stopped at the sink and reached may be only part of what can be
// reached. Without a path it is the whole reachable set, which finish needs.
struct Search_outcome {
  std::optional<std::vector<const Arc*>> path;
  std::vector<bool> reached;
};

Search_outcome search(const Residual_network::t& network, int source, int sink, Strategy strategy, int search_index,
                      const Algorithm_run::Emit<Event_t>& emit) {
  const Graph::t& graph = network.graph();
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  Search_outcome outcome{std::nullopt, std::vector<bool>(n, false)};
  std::vector<const Arc*> parent(n, nullptr);
  auto reached = [&](int v) { return outcome.reached[static_cast<std::size_t>(v)]; };
  auto step = [&](const char* kind, int v) { emit(Event::Vertex_step{search_index, kind, v}); };
  auto discover = [&](int v, const Arc* arc) {
    outcome.reached[static_cast<std::size_t>(v)] = true;
    parent[static_cast<std::size_t>(v)] = arc;
    emit(Event::Discover{search_index, v, arc ? std::optional(arc_value(network, *arc)) : std::nullopt});
  };
  // Examines the arc; true when it leads somewhere new with capacity left.
  auto examine = [&](const Arc* arc) {
    Arc_value value = arc_value(network, *arc);
    const bool eligible = !reached(arc->to) && value.residual_capacity > 0;
    emit(Event::Examine_arc{search_index, std::move(value)});
    return eligible;
  };

  emit(Event::Search_start{search_index, strategy});
  // The source counts as reached from the start, so no arc back into it is followed and it keeps
  // its null parent.
  discover(source, nullptr);
  if (strategy == Strategy::bfs) {
    std::deque<int> queue{source};
    step("enqueue", source);
    while (!queue.empty() && !reached(sink)) {
      const int u = queue.front();
      queue.pop_front();
      step("dequeue", u);
      for (const Arc* arc : network.outgoing(u)) {
        // Discovering the sink ends the search, so the remaining arcs of u go unexamined and u
        // gets no finish-vertex step. The sink itself is enqueued but not dequeued.
        if (reached(sink)) break;
        if (!examine(arc)) continue;
        discover(arc->to, arc);
        queue.push_back(arc->to);
        step("enqueue", arc->to);
      }
      if (!reached(sink)) step("finish-vertex", u);
    }
  } else {
    // next is the index of the arc to examine next, kept in the frame so that a vertex goes on
    // from there once the deeper vertex is popped.
    struct Frame {
      int vertex;
      std::size_t next;
    };
    std::vector<Frame> stack{{source, 0}};
    step("push", source);
    while (!stack.empty() && !reached(sink)) {
      Frame& top = stack.back();
      const int v = top.vertex;
      const auto& arcs = network.outgoing(v);
      if (top.next == arcs.size()) {
        step("finish-vertex", v);
        stack.pop_back();
        step("pop", v);
        continue;
      }
      // next moves on before the arc is examined, so neither a refused arc nor a followed one is
      // tried twice. top is not used after the push_back below, which may move the frames.
      const Arc* arc = arcs[top.next++];
      if (!examine(arc)) continue;
      discover(arc->to, arc);
      stack.push_back({arc->to, 0});
      step("push", arc->to);
    }
  }
  emit(Event::Search_stop{search_index, reached(sink)});

  if (reached(sink)) {
    std::vector<const Arc*> path;
    // Walks the parents back from the sink, so the arcs come last first: for a path s, a, t it
    // collects a-t, then s-a, and reverse puts them in path order.
    for (int v = sink; v != source;) {
      const Arc* arc = parent[static_cast<std::size_t>(v)];
      if (arc == nullptr) throw Failure("flow search parent invariant");
      path.push_back(arc);
      v = arc->from;
    }
    std::reverse(path.begin(), path.end());
    outcome.path = std::move(path);
  }
  return outcome;
}

std::string unknown_role(const char* role, const std::string& id) { return "unknown flow " + std::string(role) + " vertex: " + id; }

}  // namespace

Arc_value arc_value(const Residual_network::t& network, const Residual_network::Arc& arc) {
  return {arc.edge, arc.direction, arc.from, arc.to, network.capacity(arc)};
}

// The unknown callback words the message, so each algorithm can have its own. The source is looked
// up first and is the one reported when both identifiers are unknown.
std::pair<int, int> resolve(const Graph::t& graph, const std::string& source_id, const std::string& sink_id,
                            std::string (*unknown)(const char* role, const std::string& id)) {
  auto find = [&](const std::string& id, const char* role) {
    auto v = graph.vertex_index(id);
    if (!v) throw Invalid_argument(unknown(role, id));
    return *v;
  };
  const int source = find(source_id, "source");
  const int sink = find(sink_id, "sink");
  // With source and sink the same, search would return an empty path and augment would read its
  // first arc.
  if (source == sink) throw Invalid_argument("flow source and sink must be distinct");
  return {source, sink};
}

// path must hold at least one arc. The amount is the least residual capacity along it: 5, 2 and 4
// give 2, which is pushed along the whole path. It is above zero because the searches follow only
// arcs with capacity left.
Augmentation augment(Residual_network::t& network, const std::vector<const Residual_network::Arc*>& path) {
  Augmentation augmentation;
  for (const Arc* arc : path) augmentation.path.push_back(arc_value(network, *arc));
  augmentation.amount = augmentation.path.front().residual_capacity;
  for (const Arc_value& value : augmentation.path) augmentation.amount = std::min(augmentation.amount, value.residual_capacity);
  augmentation.updates = network.augment(path, augmentation.amount);
  return augmentation;
}

std::string trace_refusal() { return std::string("flow runs support traces of at most ") + Algorithm_run::max_trace_text; }

Result compute(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Strategy strategy,
               const Algorithm_run::Emit<Event_t>& emit) {
  Residual_network::t network(graph);
  const auto [source, sink] = resolve(graph, source_id, sink_id, unknown_role);
  Exact::t value = 0;
  // Apart from an exception, the return below is the only way out. A flow made of k paths takes k
  // + 1 searches, numbered 0 to k, the last of which finds no path.
  for (int search_index = 0;; ++search_index) {
    Search_outcome outcome = search(network, source, sink, strategy, search_index, emit);
    if (!outcome.path) {
      Result result = finish(network, source_id, sink_id, value, outcome.reached);
      // Sent after finish, so a run that fails the check there ends without a stop event.
      emit(Event::Stop{});
      return result;
    }
    Augmentation augmentation = augment(network, *outcome.path);
    value += augmentation.amount;
    emit(Event::Augment{std::move(augmentation)});
  }
}

Run run(std::string_view algorithm, const Graph::t& graph, const Parameters& parameters) {
  std::vector<Event_t> trace;
  // A missing strategy means breadth-first here, but the parameters are recorded as given.
  Result result = compute(graph, parameters.source_id, parameters.sink_id, parameters.strategy.value_or(Strategy::bfs),
                          [&](Event_t&& event) { trace.push_back(std::move(event)); });
  return Algorithm_run::make(algorithm, Algorithm_run::Graph_input<Parameters>{&graph, parameters}, std::move(result), std::move(trace));
}

Algorithm_run::Streamed stream(std::string_view algorithm, const Graph::t& graph, const Parameters& parameters, Json::Allocator& allocator,
                               std::uint64_t limit) {
  return Algorithm_run::stream<Event_t>(
      algorithm, trace_refusal(), limit,
      [&graph, parameters](const Algorithm_run::Emit<Event_t>& emit) {
        return compute(graph, parameters.source_id, parameters.sink_id, parameters.strategy.value_or(Strategy::bfs), emit);
      },
      [&graph](Json::Writer& writer, const Event_t& event) { write_event(writer, graph, event); },
      [&](const Result& result) { return result_json(graph, result, allocator); },
      [&]() { return input_json(graph, parameters, allocator); });
}

// reached must come from a search that ran out without meeting the sink, and value must be the sum
// of all amounts pushed on this network.
Result finish(const Residual_network::t& network, const std::string& source_id, const std::string& sink_id, const Exact::t& value,
              const std::vector<bool>& reached) {
  const Graph::t& graph = network.graph();
  Result result{source_id, sink_id, value, {}, {}};
  for (int v : graph.vertex_order()) (reached[static_cast<std::size_t>(v)] ? result.min_cut.source_side : result.min_cut.sink_side).push_back(v);
  result.min_cut.capacity = 0;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    result.edge_flows.push_back({e, edge.weight, network.flow(e)});
    // Only edges leaving the source side count, not those coming back into it. For s-a of weight 3
    // and a-t of weight 2, with s and a reached, the cut is a-t and its capacity 2, the same as
    // the flow.
    if (reached[static_cast<std::size_t>(edge.from)] && !reached[static_cast<std::size_t>(edge.to)]) {
      result.min_cut.edges.push_back(e);
      result.min_cut.capacity += edge.weight;
    }
  }
  // No flow can exceed the capacity of a cut, so equality shows that the flow is greatest and the
  // cut least. A mismatch is an internal error and no result is returned.
  if (result.value != result.min_cut.capacity) throw Failure("max-flow/min-cut invariant violated");
  return result;
}

Json::Value result_json(const Graph::t& graph, const Result& result, Json::Allocator& allocator) {
  auto edge_flow_json = [&](const Edge_flow& f) {
    return Json::Object(allocator)
        .add("edgeId", graph.edge_id(f.edge))
        .add("capacity", Exact::to_string(f.capacity))
        .add("flow", Exact::to_string(f.flow))
        .take();
  };
  const Min_cut& cut = result.min_cut;
  return Json::Object(allocator)
      .add("sourceId", result.source_id)
      .add("sinkId", result.sink_id)
      .add("value", Exact::to_string(result.value))
      .add("edgeFlows", Json::array_of(result.edge_flows, allocator, edge_flow_json))
      .add("minCut", Json::Object(allocator)
                         .add("sourceVertexIds", Path::vertex_ids_json(graph, cut.source_side, allocator))
                         .add("sinkVertexIds", Path::vertex_ids_json(graph, cut.sink_side, allocator))
                         .add("edgeIds", Path::edge_ids_json(graph, cut.edges, allocator))
                         .add("capacity", Exact::to_string(cut.capacity))
                         .take())
      .take();
}

namespace {

const char* strategy_name(Strategy strategy) { return strategy == Strategy::bfs ? "bfs" : "dfs"; }

// Serves both the streamed trace (Json::Writer) and the JSON value (Json::Document), so an event
// has the same form in both.
template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Event_t& event) {
  using Json::Sax::object;
  std::visit(Overloaded{
                 [&](const Event::Search_start& e) {
                   object(handler, "kind", "search-start", "searchIndex", e.search, "pathStrategy", strategy_name(e.strategy));
                 },
                 [&](const Event::Discover& e) {
                   // The source has no parent arc; writing null keeps the parentArc key in its
                   // discover event.
                   auto parent = [&] {
                     if (e.parent_arc)
                       write_arc(handler, graph, *e.parent_arc);
                     else
                       handler.Null();
                   };
                   object(handler, "searchIndex", e.search, "kind", "discover", "vertexId", graph.vertex_id(e.vertex), "parentArc", parent);
                 },
                 [&](const Event::Vertex_step& e) {
                   // The kind comes from the event itself: search sends enqueue, dequeue,
                   // finish-vertex, push and pop through this one type.
                   object(handler, "searchIndex", e.search, "kind", e.kind, "vertexId", graph.vertex_id(e.vertex));
                 },
                 [&](const Event::Examine_arc& e) {
                   object(handler, "searchIndex", e.search, "kind", "examine-arc", "arc", [&] { write_arc(handler, graph, e.arc); });
                 },
                 [&](const Event::Search_stop& e) {
                   object(handler, "searchIndex", e.search, "kind", "search-stop", "reason", e.sink_found ? "sink-found" : "exhausted");
                 },
                 [&](const Event::Augment& e) { write_augment(handler, graph, e.augmentation, "kind", "augment"); },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

}  // namespace

void write_event(Json::Writer& writer, const Graph::t& graph, const Event_t& event) { write_any_event(writer, graph, event); }

Json::Value event_json(const Graph::t& graph, const Event_t& event, Json::Allocator& allocator) {
  return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, event); });
}

Json::Value parameters_json(const Parameters& parameters, Json::Allocator& allocator) {
  Json::Object object(allocator);
  object.add("sourceId", parameters.source_id).add("sinkId", parameters.sink_id);
  // Left out when none was given, as in Edmonds-Karp and Dinic runs, whose way of searching is
  // fixed.
  if (parameters.strategy) object.add("pathStrategy", strategy_name(*parameters.strategy));
  return object.take();
}

Json::Value input_json(const Graph::t& graph, const Parameters& parameters, Json::Allocator& allocator) {
  return Algorithm_run::graph_input_to_json([&](const Parameters& p) { return parameters_json(p, allocator); },
                                            Algorithm_run::Graph_input<Parameters>{&graph, parameters}, allocator);
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  // The run holds only a pointer to its graph, which must still be alive here.
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Parameters>& input) { return input_json(graph, input.parameters, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); }, [&](const Event_t& e) { return event_json(graph, e, allocator); },
      run, allocator);
}

}  // namespace Vannic::Flow_core
