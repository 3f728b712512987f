#include "mfmc/dinic.hpp"

#include <deque>

#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Dinic {

namespace {

std::string unknown_vertex(const char*, const std::string& id) { return "unknown flow vertex: " + id; }

}  // namespace

Run run(const Graph::t& graph, const std::string& source_id, const std::string& sink_id, std::size_t event_limit) {
  using Residual_network::Arc;
  Residual_network::t network(graph);
  const auto [source, sink] = Flow_core::resolve(graph, source_id, sink_id, unknown_vertex);
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<Event_t> trace;
  Exact::t value = 0;
  std::vector<int> level(n), current(n);
  const std::size_t limit = Flow_core::trace_limit(graph, event_limit);
  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };

  for (int phase = 0;; ++phase) {
    Flow_core::check_trace(trace.size(), limit);
    trace.push_back(Event::Begin_phase{phase});
    std::fill(level.begin(), level.end(), -1);
    at(level, source) = 0;
    trace.push_back(Event::Level{phase, source, 0});
    std::deque<int> queue{source};
    trace.push_back(Event::Enqueue{source});
    while (!queue.empty()) {
      const int u = queue.front();
      queue.pop_front();
      trace.push_back(Event::Dequeue{u});
      for (const Arc* arc : network.outgoing(u)) {
        Flow_core::Arc_value description = Flow_core::arc_value(network, *arc);
        const bool eligible = description.residual_capacity > 0 && at(level, arc->to) == -1;
        trace.push_back(Event::Examine_arc{phase, false, std::move(description), eligible});
        if (!eligible) continue;
        at(level, arc->to) = at(level, u) + 1;
        trace.push_back(Event::Level{phase, arc->to, at(level, arc->to)});
        queue.push_back(arc->to);
        trace.push_back(Event::Enqueue{arc->to});
      }
    }
    const bool sink_reachable = at(level, sink) >= 0;
    trace.push_back(Event::End_levels{phase, sink_reachable});
    if (!sink_reachable) {
      std::vector<bool> reached(n);
      for (std::size_t v = 0; v < n; ++v) reached[v] = level[v] >= 0;
      Flow_core::Result result = Flow_core::finish(network, source_id, sink_id, value, reached);
      trace.push_back(Event::Stop{});
      return Algorithm_run::make("flow.dinic", Algorithm_run::Graph_input<Flow_core::Parameters>{&graph, {source_id, sink_id, std::nullopt}},
                                 std::move(result), std::move(trace));
    }

    std::fill(current.begin(), current.end(), 0);
    for (bool found = true; found;) {
      Flow_core::check_trace(trace.size(), limit);
      std::vector<int> stack{source};
      std::vector<const Arc*> path;
      found = false;
      trace.push_back(Event::Push{source});
      while (!stack.empty() && !found) {
        const int u = stack.back();
        const auto& arcs = network.outgoing(u);
        if (u == sink) {
          found = true;
        } else if (static_cast<std::size_t>(at(current, u)) >= arcs.size()) {
          stack.pop_back();
          trace.push_back(Event::Pop{u});
          if (!path.empty()) path.pop_back();
          if (!stack.empty()) ++at(current, stack.back());
        } else {
          const Arc* arc = arcs[static_cast<std::size_t>(at(current, u))];
          Flow_core::Arc_value description = Flow_core::arc_value(network, *arc);
          const bool admissible = description.residual_capacity > 0 && at(level, arc->to) == at(level, u) + 1;
          trace.push_back(Event::Examine_arc{phase, true, std::move(description), admissible});
          if (admissible) {
            path.push_back(arc);
            stack.push_back(arc->to);
            trace.push_back(Event::Push{arc->to});
          } else {
            ++at(current, u);
          }
        }
      }
      if (!found) break;
      Flow_core::Augmentation augmentation = Flow_core::augment(network, path);
      value += augmentation.amount;
      trace.push_back(Event::Augment{phase, std::move(augmentation)});
      for (auto v = stack.rbegin(); v != stack.rend(); ++v) trace.push_back(Event::Pop{*v});
    }
    trace.push_back(Event::End_blocking{phase});
  }
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto vertex_event = [&](const char* kind, int v) { return Path::vertex_event_json(graph, kind, v, allocator); };
  auto phase_event = [&](const char* kind, int phase) { return Json::Object(allocator).add("kind", kind).add("phaseIndex", phase).take(); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Begin_phase& e) { return phase_event("begin-phase", e.phase); },
            [&](const Event::Level& e) {
              return Json::Object(allocator)
                  .add("kind", "level")
                  .add("phaseIndex", e.phase)
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("level", e.level)
                  .take();
            },
            [&](const Event::Enqueue& e) { return vertex_event("enqueue", e.vertex); },
            [&](const Event::Dequeue& e) { return vertex_event("dequeue", e.vertex); },
            [&](const Event::Examine_arc& e) {
              return Json::Object(allocator)
                  .add("phaseIndex", e.phase)
                  .add("stage", e.blocking_stage ? "blocking" : "levels")
                  .add("eligible", e.eligible)
                  .add("kind", "examine-arc")
                  .add("arc", Flow_core::path_arc_json(graph, e.arc, allocator))
                  .take();
            },
            [&](const Event::End_levels& e) {
              return Json::Object(allocator).add("kind", "end-levels").add("phaseIndex", e.phase).add("sinkReachable", e.sink_reachable).take();
            },
            [&](const Event::Push& e) { return vertex_event("push", e.vertex); },
            [&](const Event::Pop& e) { return vertex_event("pop", e.vertex); },
            [&](const Event::Augment& e) {
              Json::Object object(allocator);
              object.add("phaseIndex", e.phase).add("kind", "augment");
              Flow_core::add_augmentation(object, graph, e.augmentation);
              return object.take();
            },
            [&](const Event::End_blocking& e) { return phase_event("end-blocking", e.phase); },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto input_json = [&](const Algorithm_run::Graph_input<Flow_core::Parameters>& input) {
    return Algorithm_run::graph_input_to_json([&](const Flow_core::Parameters& p) { return Flow_core::parameters_json(p, allocator); }, input,
                                              allocator);
  };
  return Algorithm_run::to_json(
      input_json, [&](const Flow_core::Result& r) { return Flow_core::result_json(graph, r, allocator); }, event_json, run, allocator);
}

}  // namespace Vannic::Dinic
