/*
 * Computes the flow in one function, compute, which reports its steps through the emit callback.
 * run collects these events in a vector, while stream has them written out as they come. In each
 * phase a first search fills level, then a second follows only arcs that go one level deeper and
 * pushes flow along the paths it finds. The next phase measures the levels anew on the changed
 * residual network. Once the sink gets no level, the levels of that phase mark the cut.
 */
#include "mfmc/dinic.hpp"

#include <deque>

#include "overloaded.hpp"

namespace Vannic::Dinic {

namespace {

constexpr std::string_view algorithm = "flow.dinic";

std::string unknown_vertex(const char*, const std::string& id) { return "unknown flow vertex: " + id; }

Flow_core::Result compute(const Graph::t& graph, const std::string& source_id, const std::string& sink_id,
                          const Algorithm_run::Emit<Event_t>& emit) {
  using Residual_network::Arc;
  Residual_network::t network(graph);
  const auto [source, sink] = Flow_core::resolve(graph, source_id, sink_id, unknown_vertex);
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  Exact::t value = 0;
  std::vector<int> level(n), current(n);
  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };

  for (int phase = 0;; ++phase) {
    emit(Event::Begin_phase{phase});
    // -1 marks a vertex not reached in this phase. The levels start over because the pushes of the
    // phase before filled some arcs and may have opened reverse ones.
    std::fill(level.begin(), level.end(), -1);
    at(level, source) = 0;
    emit(Event::Level{phase, source, 0});
    std::deque<int> queue{source};
    emit(Event::Enqueue{source});
    while (!queue.empty()) {
      const int u = queue.front();
      queue.pop_front();
      emit(Event::Dequeue{u});
      for (const Arc* arc : network.outgoing(u)) {
        Flow_core::Arc_value description = Flow_core::arc_value(network, *arc);
        // A vertex takes its level once, when first reached, so it is queued at most once a phase
        // and its level is the fewest arcs from the source. This is worked out before description
        // is moved into the event.
        const bool eligible = description.residual_capacity > 0 && at(level, arc->to) == -1;
        emit(Event::Examine_arc{phase, false, std::move(description), eligible});
        if (!eligible) continue;
        at(level, arc->to) = at(level, u) + 1;
        emit(Event::Level{phase, arc->to, at(level, arc->to)});
        queue.push_back(arc->to);
        emit(Event::Enqueue{arc->to});
      }
    }
    const bool sink_reachable = at(level, sink) >= 0;
    emit(Event::End_levels{phase, sink_reachable});
    if (!sink_reachable) {
      std::vector<bool> reached(n);
      // No path with capacity left reaches the sink, so the vertices with a level form the source
      // side of a minimum cut; finish checks its capacity against value.
      for (std::size_t v = 0; v < n; ++v) reached[v] = level[v] >= 0;
      Flow_core::Result result = Flow_core::finish(network, source_id, sink_id, value, reached);
      emit(Event::Stop{});
      return result;
    }

    // The pointers start over once a phase, not once a path. An arc passed over is full, goes to a
    // wrong level or led to a dead end, and it stays useless while the levels stand, since pushes
    // add capacity only against the level order.
    std::fill(current.begin(), current.end(), 0);
    for (bool found = true; found;) {
      std::vector<int> stack{source};
      std::vector<const Arc*> path;
      found = false;
      emit(Event::Push{source});
      while (!stack.empty() && !found) {
        const int u = stack.back();
        const auto& arcs = network.outgoing(u);
        // Tested before the arcs run out, since a sink without outgoing arcs would otherwise be
        // popped as a dead end.
        if (u == sink) {
          found = true;
        } else if (static_cast<std::size_t>(at(current, u)) >= arcs.size()) {
          stack.pop_back();
          emit(Event::Pop{u});
          // path is one arc shorter than stack, so it is empty just when the source is popped. The
          // parent's pointer must then move past the arc to the dead end, or the search would
          // enter it again without end.
          if (!path.empty()) path.pop_back();
          if (!stack.empty()) ++at(current, stack.back());
        } else {
          const Arc* arc = arcs[static_cast<std::size_t>(at(current, u))];
          Flow_core::Arc_value description = Flow_core::arc_value(network, *arc);
          const bool admissible = description.residual_capacity > 0 && at(level, arc->to) == at(level, u) + 1;
          emit(Event::Examine_arc{phase, true, std::move(description), admissible});
          // The pointer stays on an arc that is followed, so the next path tries it again. With
          // residual capacities 5 and 2 on a two-arc path, 2 is pushed: the first arc keeps 3 and
          // is taken again, the second is full and is skipped.
          if (admissible) {
            path.push_back(arc);
            stack.push_back(arc->to);
            emit(Event::Push{arc->to});
          } else {
            ++at(current, u);
          }
        }
      }
      if (!found) break;
      Flow_core::Augmentation augmentation = Flow_core::augment(network, path);
      value += augmentation.amount;
      emit(Event::Augment{phase, std::move(augmentation)});
      // Reported from the sink back to the source, so that the pushes of a successful search have
      // their pops in the trace too.
      for (auto v = stack.rbegin(); v != stack.rend(); ++v) emit(Event::Pop{*v});
    }
    emit(Event::End_blocking{phase});
  }
}

template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Event_t& event) {
  using Json::Sax::object;
  auto vertex_event = [&](const char* kind, int vertex) { object(handler, "kind", kind, "vertexId", graph.vertex_id(vertex)); };
  std::visit(Overloaded{
                 [&](const Event::Begin_phase& e) { object(handler, "kind", "begin-phase", "phaseIndex", e.phase); },
                 [&](const Event::Level& e) {
                   object(handler, "kind", "level", "phaseIndex", e.phase, "vertexId", graph.vertex_id(e.vertex), "level", e.level);
                 },
                 [&](const Event::Enqueue& e) { vertex_event("enqueue", e.vertex); },
                 [&](const Event::Dequeue& e) { vertex_event("dequeue", e.vertex); },
                 [&](const Event::Examine_arc& e) {
                   object(handler, "phaseIndex", e.phase, "stage", e.blocking_stage ? "blocking" : "levels", "eligible", e.eligible, "kind",
                          "examine-arc", "arc", [&] { Flow_core::write_arc(handler, graph, e.arc); });
                 },
                 [&](const Event::End_levels& e) {
                   object(handler, "kind", "end-levels", "phaseIndex", e.phase, "sinkReachable", e.sink_reachable);
                 },
                 [&](const Event::Push& e) { vertex_event("push", e.vertex); },
                 [&](const Event::Pop& e) { vertex_event("pop", e.vertex); },
                 [&](const Event::Augment& e) { Flow_core::write_augment(handler, graph, e.augmentation, "phaseIndex", e.phase, "kind", "augment"); },
                 [&](const Event::End_blocking& e) { object(handler, "kind", "end-blocking", "phaseIndex", e.phase); },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

Flow_core::Parameters parameters(const std::string& source_id, const std::string& sink_id) { return {source_id, sink_id, std::nullopt}; }

}  // namespace

Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id) {
  std::vector<Event_t> trace;
  Flow_core::Result result = compute(graph, source_id, sink_id, [&](Event_t&& event) { trace.push_back(std::move(event)); });
  // The run keeps a pointer to the graph, which to_json follows, so the graph must outlive the
  // run.
  return Algorithm_run::make(algorithm, Algorithm_run::Graph_input<Flow_core::Parameters>{&graph, parameters(source_id, sink_id)},
                             std::move(result), std::move(trace));
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, Json::Allocator& allocator,
                               std::uint64_t limit) {
  return Algorithm_run::stream<Event_t>(
      algorithm, Flow_core::trace_refusal(), limit,
      [&graph, source_id, sink_id](const Algorithm_run::Emit<Event_t>& emit) { return compute(graph, source_id, sink_id, emit); },
      [&graph](Json::Writer& writer, const Event_t& event) { write_any_event(writer, graph, event); },
      [&](const Flow_core::Result& result) { return Flow_core::result_json(graph, result, allocator); },
      [&]() { return Flow_core::input_json(graph, parameters(source_id, sink_id), allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Flow_core::Parameters>& input) { return Flow_core::input_json(graph, input.parameters, allocator); },
      [&](const Flow_core::Result& r) { return Flow_core::result_json(graph, r, allocator); },
      [&](const Event_t& e) { return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, e); }); }, run,
      allocator);
}

}  // namespace Vannic::Dinic
