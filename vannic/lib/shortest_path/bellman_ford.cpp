/*
 * Computes Bellman-Ford distances and renders them as JSON. compute works on vertex positions and
 * reports its steps through an emit callback: relaxation passes fill the distance and parent
 * tables, a check pass marks heads that could still fall, a queue spreads the marks, and only then
 * are the statuses and the target's path read off. Each phase reads what the one before left in
 * the tables, so their order is fixed. run collects the events in a vector and stream passes them
 * on to be written, so both see the same sequence.
 */
#include "shortest_path/bellman_ford.hpp"

#include <deque>

#include "overloaded.hpp"

namespace Vannic::Bellman_ford {

namespace {

// One adjacency entry together with the vertex whose list it came from. An edge found in the lists
// of both its ends gives two entries, one for each direction.
struct Entry {
  int tail, head, edge;
};

const char* status_name(Status status) {
  switch (status) {
    case Status::finite: return "finite";
    case Status::unreachable: return "unreachable";
    case Status::unbounded_below: return "unbounded-below";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

const char* phase_name(Phase phase) { return phase == Phase::relaxation ? "relaxation" : "cycle-check"; }

// The run from resolved ends, each event handed to `emit` as it is made.
Result compute(const Graph::t& graph, int start, const std::optional<int>& target, const Algorithm_run::Emit<Event_t>& emit) {
  // Every adjacency entry, tails in vertex order, each tail's entries in list order.
  std::vector<Entry> scan;
  // Flattened once, since every pass walks the same entries in the same order; that order also
  // decides which of several equal paths is kept and how the trace reads.
  for (int u : graph.vertex_order())
    for (const Graph::Adjacency& a : graph.outgoing(u)) scan.push_back({u, a.neighbour, a.edge});

  const int n = graph.vertex_count();
  const auto size = static_cast<std::size_t>(n);
  // An empty distance means that the vertex has not been reached from the start; no large number
  // stands in for infinity.
  std::vector<std::optional<Exact::t>> distance(size);
  Path::Parents parents(size);
  // char and not bool, because at returns a real reference to the element and std::vector<bool>
  // has none to give.
  std::vector<char> unbounded(size, 0);
  std::deque<int> queue;
  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };

  // Moves the old distance out before the new one is stored, so the event can show both. The old
  // one is empty when the vertex is reached for the first time.
  auto improve = [&](int v, Exact::t d, std::optional<Path::Parent> parent) {
    std::optional<Exact::t> previous = std::move(at(distance, v));
    at(distance, v) = d;
    at(parents, v) = parent;
    emit(Event::Improve_distance{v, std::move(d), std::move(previous), parent});
  };
  // The flag is set before the vertex is queued, so a vertex enters the queue at most once and the
  // spread ends even on a cycle.
  auto mark = [&](int v) {
    if (at(unbounded, v)) return;
    at(unbounded, v) = 1;
    queue.push_back(v);
    emit(Event::Mark_unbounded{v});
  };
  // The candidate through this entry when it would lower the head's distance.
  auto lowering = [&](const Entry& entry) -> std::optional<Exact::t> {
    // Emitted before the tests below, so the trace shows every entry of a pass, including those
    // whose tail is still unreached.
    emit(Event::Examine_edge{entry.edge, entry.tail, entry.head});
    const auto& tail = at(distance, entry.tail);
    // An unreached tail offers nothing. A negative cycle that the start cannot reach therefore
    // never lowers or marks a vertex.
    if (!tail) return std::nullopt;
    Exact::t candidate = *tail + graph.edge(entry.edge).weight;
    const auto& head = at(distance, entry.head);
    // Only a strictly smaller candidate counts. A tie keeps the parent found first, and a cycle of
    // total weight zero does not keep the passes going.
    if (head && !(candidate < *head)) return std::nullopt;
    return candidate;
  };

  improve(start, Exact::t(0), std::nullopt);
  int pass = 0;
  // A shortest path that repeats no vertex has at most n - 1 edges, so n - 1 passes are enough
  // when no negative cycle is in reach. Improvements are visible to later entries of the same
  // pass, so fewer often do. With n = 1 no relaxation pass runs at all.
  for (bool changed = true; pass < n - 1 && changed;) {
    ++pass;
    changed = false;
    emit(Event::Begin_pass{pass, Phase::relaxation});
    for (const Entry& entry : scan) {
      if (auto candidate = lowering(entry)) {
        changed = true;
        improve(entry.head, std::move(*candidate), Path::Parent{entry.tail, entry.edge});
      }
    }
    emit(Event::End_pass{pass, Phase::relaxation, changed});
  }

  // Runs even when relaxation stopped early, and takes the next number: with n = 4, if pass 2
  // changes nothing, this is pass 3.
  emit(Event::Begin_pass{pass + 1, Phase::cycle_check});
  bool seeded = false;
  for (const Entry& entry : scan) {
    // The candidate is only tested, not stored, so the distances stay as relaxation left them.
    // Each negative cycle in reach has an entry that passes this test: if none did, adding up head
    // <= tail + weight round the cycle would make its total weight at least zero.
    if (lowering(entry)) {
      seeded = true;
      // Emitted for every entry that could still lower its head, even when that head is already
      // marked; mark itself then does nothing.
      emit(Event::Negative_cycle_seed{entry.edge, entry.tail, entry.head});
      mark(entry.head);
    }
  }
  emit(Event::End_pass{pass + 1, Phase::cycle_check, seeded});

  // Whatever can be reached from a marked vertex can be lowered without end too, so the mark
  // follows the outgoing entries until no unmarked neighbour is left.
  while (!queue.empty()) {
    const int v = queue.front();
    queue.pop_front();
    for (const Graph::Adjacency& a : graph.outgoing(v)) {
      // Skipping marked neighbours first means that a propagate event appears only for the entry
      // that brings a new mark.
      if (at(unbounded, a.neighbour)) continue;
      emit(Event::Propagate_unbounded{a.edge, v, a.neighbour});
      mark(a.neighbour);
    }
  }

  Result result;
  auto status = [&](int v) {
    // The mark is tested first because a marked vertex also holds a distance, which would
    // otherwise make it look finite.
    return at(unbounded, v) ? Status::unbounded_below : at(distance, v) ? Status::finite : Status::unreachable;
  };
  for (int v = 0; v < n; ++v) {
    Vertex record{v, status(v), std::nullopt, std::nullopt};
    // For an unbounded vertex the stored distance is merely where the passes stopped, and its
    // parents may run round a cycle, so neither is reported.
    if (record.status == Status::finite) {
      record.distance = at(distance, v);
      record.parent = at(parents, v);
    }
    result.vertices.push_back(std::move(record));
  }
  if (target) {
    result.target_status = status(*target);
    // The parent chain of a finite vertex holds only finite vertices, since a marked one would
    // have passed its mark down the chain. So the walk back to the start cannot enter a negative
    // cycle.
    if (*result.target_status == Status::finite) {
      result.path = Path::walk(graph, start, *target, parents, "Bellman-Ford parent invariant violated",
                               "Bellman-Ford parent cycle invariant violated");
    }
  }
  emit(Event::Stop{});
  return result;
}

// One event as its JSON object, to a handler: the compact writer, or a document being built.
template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Event_t& event) {
  using Json::Sax::object;
  // Returns a callable that writes the value when object reaches that field, which lets a missing
  // identifier come out as null. The argument is captured by copy because it is gone once this
  // lambda returns.
  const auto text = [&](const std::optional<std::string_view>& s) {
    return [&handler, s] {
      if (s)
        Json::Sax::string(handler, *s);
      else
        handler.Null();
    };
  };
  // Captures the pointer itself, so the number it points at, here a field of the event, must last
  // until object has written it.
  const auto exact = [&](const Exact::t* q) {
    return [&handler, q] {
      if (q != nullptr)
        Exact::write(handler, *q);
      else
        handler.Null();
    };
  };
  const auto edge_event = [&](const char* kind, int edge, int from, int to) {
    object(handler, "kind", kind, "edgeId", graph.edge_id(edge), "fromId", graph.vertex_id(from), "toId", graph.vertex_id(to));
  };
  std::visit(Overloaded{
                 [&](const Event::Improve_distance& e) {
                   object(handler, "kind", "improve-distance", "vertexId", graph.vertex_id(e.vertex), "distance", exact(&e.distance),
                          "previousDistance", exact(e.previous ? &*e.previous : nullptr), "parentVertexId",
                          text(Path::parent_vertex_id(graph, e.parent)), "parentEdgeId", text(Path::parent_edge_id(graph, e.parent)));
                 },
                 [&](const Event::Begin_pass& e) { object(handler, "kind", "begin-pass", "number", e.number, "phase", phase_name(e.phase)); },
                 [&](const Event::Examine_edge& e) { edge_event("examine-edge", e.edge, e.from, e.to); },
                 [&](const Event::End_pass& e) {
                   object(handler, "kind", "end-pass", "number", e.number, "phase", phase_name(e.phase), "changed", e.changed);
                 },
                 [&](const Event::Negative_cycle_seed& e) { edge_event("negative-cycle-seed", e.edge, e.from, e.to); },
                 [&](const Event::Mark_unbounded& e) { object(handler, "kind", "mark-unbounded", "vertexId", graph.vertex_id(e.vertex)); },
                 [&](const Event::Propagate_unbounded& e) { edge_event("propagate-unbounded", e.edge, e.from, e.to); },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

Json::Value result_json(const Graph::t& graph, const Path::Search_parameters& parameters, const Result& r, Json::Allocator& allocator) {
  // An absent distance stays absent, so that it is not mistaken for a distance of zero.
  auto exact = [](const std::optional<Exact::t>& q) { return q ? std::optional(Exact::to_string(*q)) : std::nullopt; };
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
}

}  // namespace

std::string trace_refusal() { return "Bellman-Ford supports traces of at most " + std::string(Algorithm_run::max_trace_text); }

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  const int start = Path::resolve(graph, start_id, "Bellman-Ford", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "Bellman-Ford");
  std::vector<Event_t> trace;
  // Keeps every event in memory, up to n passes over all entries; stream avoids holding them like
  // this.
  Result result = compute(graph, start, target, [&](Event_t&& event) { trace.push_back(std::move(event)); });
  return Algorithm_run::make("shortest-path.bellman-ford",
                             Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(result), std::move(trace));
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id,
                               Json::Allocator& allocator, std::uint64_t limit) {
  const int start = Path::resolve(graph, start_id, "Bellman-Ford", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "Bellman-Ford");
  // Outlives the stream call below, whose result and input callbacks refer to it by reference.
  const Path::Search_parameters parameters{start_id, target_id};
  return Algorithm_run::stream<Event_t>(
      "shortest-path.bellman-ford", trace_refusal(), limit,
      [&graph, start, target](const Algorithm_run::Emit<Event_t>& emit) { return compute(graph, start, target, emit); },
      [&graph](Json::Writer& writer, const Event_t& event) { write_any_event(writer, graph, event); },
      [&](const Result& result) { return result_json(graph, parameters, result, allocator); },
      [&]() {
        return Path::search_input_json(allocator)(Algorithm_run::Graph_input<Path::Search_parameters>{&graph, parameters});
      });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  // The run holds only a pointer to the graph, so the graph must still exist when the run is
  // written.
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      Path::search_input_json(allocator), [&](const Result& r) { return result_json(graph, run.input.parameters, r, allocator); },
      [&](const Event_t& e) { return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, e); }); },
      run, allocator);
}

}  // namespace Vannic::Bellman_ford
