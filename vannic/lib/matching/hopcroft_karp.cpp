/*
 * Finds a largest matching of a bipartite graph whose two sides the caller lists by identifier.
 * `run` and `stream` both put the input through `checked_sides` and then call `compute`; they
 * differ in where its events go, into a trace held in memory or to a JSON writer. `compute` works
 * in phases, each a breadth-first levelling from the free left vertices followed by depth-first
 * searches for vertex-disjoint shortest augmenting paths, until no free right vertex can be
 * reached.
 */
#include "matching/hopcroft_karp.hpp"

#include <algorithm>
#include <climits>
#include <deque>

#include "errors.hpp"
#include "huge_pages.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Hopcroft_karp {

namespace {

constexpr int no_level = -1;
constexpr int left_side = 0, right_side = 1;

// The side of every vertex, and the sides in vertex order, after the refusals.
struct Sides {
  std::vector<int> side;
  Parameters parameters;
};

// Input that breaks several rules is refused for the first one checked. Coverage has to come
// before the edges, whose check would otherwise compare sides not yet assigned.
Sides checked_sides(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids) {
  if (graph.directed()) throw Invalid_argument("Hopcroft-Karp requires an undirected graph");
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<int> side(n, -1);
  for (const auto* list : {&left_ids, &right_ids}) {
    for (const std::string& id : *list) {
      const auto v = graph.vertex_index(id);
      if (!v) throw Invalid_argument("unknown partition vertex: " + id);
      if (side[static_cast<std::size_t>(*v)] != -1) throw Invalid_argument("Hopcroft-Karp partitions must contain each vertex exactly once");
      side[static_cast<std::size_t>(*v)] = list == &left_ids ? left_side : right_side;
    }
  }
  if (std::find(side.begin(), side.end(), -1) != side.end()) throw Invalid_argument("Hopcroft-Karp partitions must cover every vertex");
  for (int e = 0; e < graph.edge_count(); ++e) {
    // A self-loop is refused here too, as both its ends have the same side.
    if (side[static_cast<std::size_t>(graph.edge(e).from)] == side[static_cast<std::size_t>(graph.edge(e).to)]) {
      throw Invalid_argument("Hopcroft-Karp edges must cross the bipartition");
    }
  }

  Parameters parameters;
  // Rebuilt from the vertex order, so the order in which the caller listed the identifiers affects
  // neither the trace nor the matching.
  for (int v : graph.vertex_order()) (side[static_cast<std::size_t>(v)] == left_side ? parameters.left : parameters.right).push_back(v);
  return {std::move(side), std::move(parameters)};
}

// The run on checked sides, each event handed to `emit` as it is made.
Result compute(const Graph::t& graph, const std::vector<int>& side, const std::vector<int>& left, const Algorithm_run::Emit<Event_t>& emit) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  auto at = [](auto& array, int v) -> decltype(auto) { return array[static_cast<std::size_t>(v)]; };
  // Holds the matching edge at each vertex, not the partner, so parallel edges stay distinct. An
  // empty entry differs from every edge, which makes all edges of a free left vertex residual and
  // none of a free right one.
  std::vector<std::optional<int>> matched(n);
  // Residual from v: a left vertex along any edge but its match, a right vertex along its match.
  auto residual = [&](int v, int e) { return (at(side, v) == left_side) == (at(matched, v) != e); };
  auto optional_level = [](int level) { return level == no_level ? std::nullopt : std::optional<int>(level); };
  std::vector<int> level(n), cursor(n);
  std::vector<bool> used(n);

  for (int phase = 0;; ++phase) {
    emit(Event::Begin_phase{phase});
    // Cleared without events, so the first Level event of a vertex in a phase has no `before`,
    // whatever its level was in the phase earlier.
    std::fill(level.begin(), level.end(), no_level);
    int shortest = INT_MAX;
    std::deque<int> queue;
    auto set_level = [&](int v, int value) {
      emit(Event::Level{v, optional_level(at(level, v)), optional_level(value)});
      at(level, v) = value;
    };
    // All free left vertices start at level 0, so a level is the distance from the nearest of them
    // along residual edges.
    for (int u : left) {
      if (at(matched, u)) continue;
      set_level(u, 0);
      queue.push_back(u);
      emit(Event::Enqueue{u});
    }
    while (!queue.empty()) {
      const int u = queue.front();
      queue.pop_front();
      emit(Event::Dequeue{u});
      // Once a free right vertex is found at, say, level 3, queued vertices at level 2 are still
      // expanded to find others at level 3, while those at level 3 are dequeued and go no further.
      if (at(level, u) >= shortest) continue;
      for (const Graph::Adjacency& entry : graph.incident(u)) {
        const int w = entry.neighbour;
        const bool eligible = residual(u, entry.edge) && at(level, w) == no_level;
        emit(Event::Examine_edge{false, entry.edge, u, w, eligible});
        if (!eligible) continue;
        set_level(w, at(level, u) + 1);
        // A free right vertex ends a path and has no residual edge, so it is not queued. Later
        // finds in the phase have the same level, so `shortest` does not change again.
        if (at(side, w) == right_side && !at(matched, w)) {
          shortest = at(level, w);
        } else {
          queue.push_back(w);
          emit(Event::Enqueue{w});
        }
      }
    }
    emit(Event::End_levels{shortest == INT_MAX ? std::nullopt : std::optional<int>(shortest)});
    // No augmenting path is left, which makes the matching a largest one. This last phase has no
    // End_phase event.
    if (shortest == INT_MAX) break;

    // Cursors last across all searches of one phase, so an incidence tried once is not tried again
    // in it. Levels and matching change between phases, so the cursors must start over.
    std::fill(cursor.begin(), cursor.end(), 0);
    std::fill(used.begin(), used.end(), false);
    int augmentations = 0;
    std::vector<int> vertices, edges;
    for (int u : left) {
      if (at(matched, u) || at(used, u)) continue;
      // Two stacks: edges[i] joins vertices[i] to vertices[i + 1], so during the search there is
      // one vertex more than edges.
      vertices.assign(1, u);
      edges.clear();
      bool found = false;
      emit(Event::Push{u});
      while (!vertices.empty() && !found) {
        const int v = vertices.back();
        const auto& adjacency = graph.incident(v);
        if (at(side, v) == right_side && !at(matched, v) && at(level, v) == shortest) {
          found = true;
        } else if (static_cast<std::size_t>(at(cursor, v)) == adjacency.size()) {
          // Dead end: without a level, no later search of this phase enters it. The parent's
          // cursor is already past the edge leading here; the root has no such edge to pop.
          set_level(v, no_level);
          vertices.pop_back();
          emit(Event::Pop{v});
          if (!edges.empty()) edges.pop_back();
        } else {
          const Graph::Adjacency entry = adjacency[static_cast<std::size_t>(at(cursor, v)++)];
          const int w = entry.neighbour;
          // `used` keeps the paths of a phase disjoint: vertices of a finished path keep their
          // levels, so the level test alone would let another search in.
          const bool eligible = !at(used, w) && residual(v, entry.edge) && at(level, w) == at(level, v) + 1 && at(level, w) <= shortest;
          emit(Event::Examine_edge{true, entry.edge, v, w, eligible});
          if (eligible) {
            edges.push_back(entry.edge);
            vertices.push_back(w);
            emit(Event::Push{w});
          }
        }
      }
      if (!found) continue;
      Event::Augment augment;
      augment.path.reserve(vertices.size() + edges.size());
      for (std::size_t i = 0; i < edges.size(); ++i) augment.path.insert(augment.path.end(), {vertices[i], edges[i]});
      augment.path.push_back(vertices.back());
      // The edges leaving the matching first, then those entering it.
      for (std::size_t i = 1; i < edges.size(); i += 2) at(matched, graph.edge(edges[i]).from) = at(matched, graph.edge(edges[i]).to) = std::nullopt;
      // With edges e0, e1, e2, clearing e1 has freed the two inner vertices, and e0 and e2 now set
      // all four. In the other order the clearing would wipe the new entries. The matching grows
      // by one edge.
      for (std::size_t i = 0; i < edges.size(); i += 2) at(matched, graph.edge(edges[i]).from) = at(matched, graph.edge(edges[i]).to) = edges[i];
      for (int v : vertices) at(used, v) = true;
      emit(std::move(augment));
      ++augmentations;
      // Unwinds in events alone, so each Push has its Pop; the next `assign` refills the stack.
      // Unlike dead ends, these vertices keep their levels.
      for (auto v = vertices.rbegin(); v != vertices.rend(); ++v) emit(Event::Pop{*v});
    }
    // A finite `shortest` means that an augmenting path exists. Going on without one would leave
    // the matching unchanged and repeat the same phase for ever.
    if (augmentations == 0) throw Failure("Hopcroft-Karp nonempty level graph produced no augmentation");
    emit(Event::End_phase{phase, augmentations});
  }

  Result result;
  for (int u : left) {
    if (const auto e = at(matched, u)) result.pairs.push_back({u, graph.other_end(*e, u), *e});
  }
  for (int v : graph.vertex_order()) {
    if (!at(matched, v)) result.unmatched.push_back(v);
  }
  emit(Event::Stop{});
  return result;
}

// One event as its JSON object, to a handler: the compact writer, or a document being built.
template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Event_t& event) {
  using Json::Sax::object;
  // Returns a function, which Sax::value calls where the value belongs, after its key has gone to
  // the handler.
  const auto optional_int = [&](const std::optional<int>& value) {
    return [&handler, value] {
      if (value)
        handler.Int64(*value);
      else
        handler.Null();
    };
  };
  const auto vertex_event = [&](const char* kind, int v) { object(handler, "kind", kind, "vertexId", graph.vertex_id(v)); };
  // The identifiers at every `step`-th place of an augmenting path from `first` on.
  const auto path_ids = [&](const std::vector<int>& path, std::size_t first, std::size_t step, bool of_vertices) {
    // Refers to `path`, so it must be called while the event lives, as `object` does below. In a
    // path of seven entries, first 3 and step 4 take place 3 alone; a path of three entries then
    // gives an empty array.
    return [&handler, &graph, &path, first, step, of_vertices] {
      handler.StartArray();
      rapidjson::SizeType count = 0;
      for (std::size_t i = first; i < path.size(); i += step, ++count) {
        Json::Sax::string(handler, of_vertices ? graph.vertex_id(path[i]) : graph.edge_id(path[i]));
      }
      handler.EndArray(count);
    };
  };
  std::visit(Overloaded{
                 [&](const Event::Begin_phase& e) { object(handler, "kind", "begin-phase", "phaseIndex", e.phase); },
                 [&](const Event::Level& e) {
                   object(handler, "kind", "level", "vertexId", graph.vertex_id(e.vertex), "before", optional_int(e.before), "after",
                          optional_int(e.after));
                 },
                 [&](const Event::Enqueue& e) { vertex_event("enqueue", e.vertex); },
                 [&](const Event::Dequeue& e) { vertex_event("dequeue", e.vertex); },
                 [&](const Event::Examine_edge& e) {
                   object(handler, "kind", "examine-edge", "stage", e.augmenting_stage ? "augmenting" : "levels", "edgeId",
                          graph.edge_id(e.edge), "fromId", graph.vertex_id(e.from), "toId", graph.vertex_id(e.to), "eligible", e.eligible);
                 },
                 [&](const Event::End_levels& e) { object(handler, "kind", "end-levels", "shortestLength", optional_int(e.shortest)); },
                 [&](const Event::Push& e) { vertex_event("push", e.vertex); },
                 [&](const Event::Pop& e) { vertex_event("pop", e.vertex); },
                 [&](const Event::Augment& e) {
                   // Edge i of the path is at place 2i + 1: those of odd i leave the matching, of even i enter it.
                   object(handler, "kind", "augment", "vertexIds", path_ids(e.path, 0, 2, true), "edgeIds", path_ids(e.path, 1, 2, false),
                          "removedEdgeIds", path_ids(e.path, 3, 4, false), "addedEdgeIds", path_ids(e.path, 1, 4, false));
                 },
                 [&](const Event::End_phase& e) {
                   object(handler, "kind", "end-phase", "phaseIndex", e.phase, "augmentationCount", e.augmentations);
                 },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

Json::Value result_json(const Graph::t& graph, const Result& r, Json::Allocator& allocator) {
  auto pair_json = [&](const Pair& p) {
    return Json::Object(allocator)
        .add("leftId", graph.vertex_id(p.left))
        .add("rightId", graph.vertex_id(p.right))
        .add("edgeId", graph.edge_id(p.edge))
        .take();
  };
  return Json::Object(allocator)
      .add("matchingSize", r.pairs.size())
      .add("pairs", Json::array_of(r.pairs, allocator, pair_json))
      .add("unmatchedVertexIds", Path::vertex_ids_json(graph, r.unmatched, allocator))
      .take();
}

Json::Value input_json(const Algorithm_run::Graph_input<Parameters>& input, Json::Allocator& allocator) {
  const Graph::t& graph = *input.graph;
  return Algorithm_run::graph_input_to_json(
      [&](const Parameters& p) {
        return Json::Object(allocator)
            .add("leftVertexIds", Path::vertex_ids_json(graph, p.left, allocator))
            .add("rightVertexIds", Path::vertex_ids_json(graph, p.right, allocator))
            .take();
      },
      input, allocator);
}

}  // namespace

std::string trace_refusal() { return "Hopcroft-Karp supports traces of at most " + std::string(Algorithm_run::max_trace_text); }

Run run(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids) {
  Sides sides = checked_sides(graph, left_ids, right_ids);
  // The number of phases is not known ahead, a phase's events are: at most six a vertex (levelled,
  // queued, dequeued, pushed, popped, unlevelled) and two an incidence (examined in both stages),
  // beside one augmentation a vertex. Room for two phases first, then twice the room whenever
  // it is full, on 2 MiB pages: few moves, and few faults of fresh memory.
  const std::size_t phase = 7 * static_cast<std::size_t>(graph.vertex_count()) + 4 * static_cast<std::size_t>(graph.edge_count()) + 4;
  std::vector<Event_t> trace;
  // For 3 vertices and 2 edges a phase is 7 * 3 + 4 * 2 + 4 = 33 events, so the first room is for
  // 66. The added 4 keeps the figure above zero for an empty graph, as doubling needs.
  Huge_pages::reserve(trace, 2 * phase);
  Result result = compute(graph, sides.side, sides.parameters.left, [&](Event_t&& event) {
    if (trace.size() == trace.capacity()) Huge_pages::reserve(trace, 2 * trace.capacity());
    trace.push_back(std::move(event));
  });
  // The sides are moved only now that `compute`, which reads the left one by reference, is done.
  return Algorithm_run::make("matching.hopcroft-karp", Algorithm_run::Graph_input<Parameters>{&graph, std::move(sides.parameters)},
                             std::move(result), std::move(trace));
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::vector<std::string>& left_ids, const std::vector<std::string>& right_ids,
                               Json::Allocator& allocator, std::uint64_t limit) {
  Sides sides = checked_sides(graph, left_ids, right_ids);
  // Copied because `sides` is moved into the lambda below, while `input_json` still needs the
  // lists.
  const Parameters parameters = sides.parameters;
  return Algorithm_run::stream<Event_t>(
      "matching.hopcroft-karp", trace_refusal(), limit,
      [&graph, sides = std::move(sides)](const Algorithm_run::Emit<Event_t>& emit) {
        return compute(graph, sides.side, sides.parameters.left, emit);
      },
      [&graph](Json::Writer& writer, const Event_t& event) { write_any_event(writer, graph, event); },
      [&](const Result& result) { return result_json(graph, result, allocator); },
      [&]() { return input_json(Algorithm_run::Graph_input<Parameters>{&graph, parameters}, allocator); });
}

// Events are built by the same function that `stream` writes with, so both forms have the same
// members in the same order. The graph the run points to must still exist.
Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Parameters>& input) { return input_json(input, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&](const Event_t& e) { return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, e); }); },
      run, allocator);
}

}  // namespace Vannic::Hopcroft_karp
