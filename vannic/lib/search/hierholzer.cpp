/*
 * Decides whether a graph has an Eulerian trail or circuit and, if so, builds one with
 * Hierholzer's algorithm, recording each check and step as an event. The checks come first, on
 * degrees, connectivity and the start vertex, and each failure adds a reason. Only with no reasons
 * does the walk begin, since it relies on those conditions to use up every edge. The walk leaves
 * its stack in reverse, so identifiers are read from the back. The JSON part renders the finished
 * run.
 */
#include "search/hierholzer.hpp"

#include <algorithm>
#include <cstdlib>

#include "errors.hpp"
#include "huge_pages.hpp"
#include "overloaded.hpp"

namespace Vannic::Hierholzer {

namespace {

// Indexed by vertex position. Undirected graphs are judged by `total` alone, directed ones by the
// difference of `out` and `in`.
struct Degrees {
  std::vector<int> in, out, total;
};

// A self-loop adds 2 to its vertex's total, one for each end, and so leaves its parity unchanged.
Degrees count_degrees(const Graph::t& graph) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  Degrees d{std::vector<int>(n, 0), std::vector<int>(n, 0), std::vector<int>(n, 0)};
  for (int e = 0; e < graph.edge_count(); ++e) {
    const auto from = static_cast<std::size_t>(graph.edge(e).from), to = static_cast<std::size_t>(graph.edge(e).to);
    ++d.out[from];
    ++d.in[to];
    ++d.total[from];
    ++d.total[to];
  }
  return d;
}

// Marks every vertex reachable from `from` over incident edges.
std::vector<bool> reachable_from(const Graph::t& graph, int from) {
  std::vector<bool> seen(static_cast<std::size_t>(graph.vertex_count()), false);
  std::vector<int> pending{from};
  seen[static_cast<std::size_t>(from)] = true;
  while (!pending.empty()) {
    const int v = pending.back();
    pending.pop_back();
    for (const Graph::Adjacency& entry : graph.incident(v)) {
      if (seen[static_cast<std::size_t>(entry.neighbour)]) continue;
      seen[static_cast<std::size_t>(entry.neighbour)] = true;
      pending.push_back(entry.neighbour);
    }
  }
  return seen;
}

}  // namespace

Run run(const Graph::t& graph, Mode mode, const std::optional<std::string>& start_id) {
  std::optional<int> given;
  if (start_id) given = Path::resolve(graph, *start_id, "Eulerian", "start");

  const Degrees degrees = count_degrees(graph);
  auto at = [](const std::vector<int>& array, int v) { return array[static_cast<std::size_t>(v)]; };
  std::vector<Event_t> trace;
  // Room for the longest trace at once (a degree check a vertex, three checks, a push and a
  // pop a vertex of the walk and a consumption an edge, the outcome and the stop): only what
  // is written is touched, and nothing is moved as it grows.
  const auto m = static_cast<std::size_t>(graph.edge_count());
  // The walk has at most m + 1 vertices, so pushes, pops and consumptions come to 3m + 2; the
  // remainder covers the events that occur once.
  Huge_pages::reserve(trace, static_cast<std::size_t>(graph.vertex_count()) + 3 * m + 8);
  std::vector<std::string> reasons;
  for (int v : graph.vertex_order()) trace.push_back(Event::Check_degree{v, at(degrees.in, v), at(degrees.out, v), at(degrees.total, v)});

  // Vertices without edges are left out, because a trail need not visit them and they must not
  // count as disconnected.
  std::vector<int> edge_vertices, reachable;
  for (int v : graph.vertex_order()) {
    if (at(degrees.total, v) > 0) edge_vertices.push_back(v);
  }
  bool connected = true;
  // With no edges there is nothing to connect: both lists stay empty and the check passes.
  if (!edge_vertices.empty()) {
    // Any vertex with an edge would do as the seed, since all of them must lie in one component.
    const std::vector<bool> seen = reachable_from(graph, edge_vertices.front());
    for (int v : graph.vertex_order()) {
      if (seen[static_cast<std::size_t>(v)]) reachable.push_back(v);
    }
    for (int v : edge_vertices) connected = connected && seen[static_cast<std::size_t>(v)];
  }
  trace.push_back(Event::Check_connectivity{edge_vertices, reachable, connected});
  if (!connected) reasons.emplace_back("edge-bearing vertices are disconnected");

  // The start that the degrees call for. It stays empty when they are balanced, as any vertex with
  // an edge can then begin the walk.
  std::optional<int> candidate;
  if (!graph.directed()) {
    std::vector<int> odd;
    for (int v : graph.vertex_order()) {
      if (at(degrees.total, v) % 2 != 0) odd.push_back(v);
    }
    if (mode == Mode::circuit) {
      if (!odd.empty()) reasons.emplace_back("a circuit requires even degree at every vertex");
    } else {
      // A trail between two different ends has odd degree exactly at those ends. None odd is also
      // accepted: the trail is then closed.
      if (odd.size() == 2) {
        candidate = odd.front();
      } else if (!odd.empty()) {
        reasons.emplace_back("a trail requires zero or two odd-degree vertices");
      }
      // Either odd vertex may begin the trail, so a requested one replaces the default. With odd
      // vertices A and D, asking for D makes D the candidate; asking for B leaves A, and the start
      // check below rejects B.
      if (given && odd.size() == 2 && (*given == odd[0] || *given == odd[1])) candidate = given;
    }
  } else {
    std::vector<int> starts, ends;
    bool unbalanced = false;
    for (int v : graph.vertex_order()) {
      // For a→b→c the balances are 1, 0 and -1: the trail must begin at a, where one more edge
      // leaves than enters, and end at c.
      const int balance = at(degrees.out, v) - at(degrees.in, v);
      if (balance == 1) starts.push_back(v);
      if (balance == -1) ends.push_back(v);
      if (std::abs(balance) > 1) unbalanced = true;
    }
    // Balanced degrees everywhere pass in both modes and leave no candidate.
    if (!starts.empty() || !ends.empty() || unbalanced) {
      if (mode == Mode::circuit) {
        reasons.emplace_back("a directed circuit requires equal in-degree and out-degree");
      } else if (starts.size() == 1 && ends.size() == 1 && !unbalanced) {
        candidate = starts.front();
      } else {
        reasons.emplace_back("a directed trail requires balanced degrees except one start and one end");
      }
    }
  }

  // A requested start takes precedence even when it is unsuitable, so that it gets reported rather
  // than silently replaced. The fallbacks are the candidate, the first vertex with an edge, then
  // the first vertex; only an empty graph ends up with none.
  std::optional<int> start = given ? given : candidate;
  if (!start && !edge_vertices.empty()) start = edge_vertices.front();
  if (!start && graph.vertex_count() > 0) start = graph.vertex_order().front();
  bool valid = true;
  // Without edges any start is valid. Otherwise it needs an edge of its own and must match the
  // candidate if there is one.
  if (graph.edge_count() > 0) {
    if (!start || at(degrees.total, *start) == 0) {
      valid = false;
    } else if (candidate) {
      valid = *start == *candidate;
    }
  }
  trace.push_back(Event::Check_start{start, valid});
  if (!valid) reasons.emplace_back("start vertex is incompatible with an Eulerian traversal");

  Result result;
  if (!reasons.empty()) {
    // The event is built before the move below, which may leave the list empty.
    trace.push_back(Event::No_trail{reasons});
    result.reasons = std::move(reasons);
  } else {
    // Each vertex's outgoing list is consumed from the front; used edges are skipped there.
    std::vector<std::size_t> next(static_cast<std::size_t>(graph.vertex_count()), 0);
    // Indexed by edge, because an undirected edge can be met from both of its ends and must not be
    // walked twice.
    std::vector<bool> used(static_cast<std::size_t>(graph.edge_count()), false);
    // A vertex on the stack with the edge that led to it; the start has none.
    struct Item {
      int vertex;
      std::optional<int> via;
    };
    std::vector<Item> stack;
    stack.reserve(m + 1);
    // The walk's vertices and edges as positions, in the order they leave the stack; their
    // identifiers are read once the walk is done.
    std::vector<int> walk_vertices, walk_edges;
    walk_vertices.reserve(m + 1);
    walk_edges.reserve(m);
    if (start) {
      stack.push_back({*start, std::nullopt});
      trace.push_back(Event::Push{*start, std::nullopt});
    }
    while (!stack.empty()) {
      // A copy, because its fields are still read after pop_back has removed the item.
      const Item top = stack.back();
      const auto& outgoing = graph.outgoing(top.vertex);
      // A reference into `next`, so the position survives between visits and each list is passed
      // over only once in the whole walk.
      std::size_t& cursor = next[static_cast<std::size_t>(top.vertex)];
      while (cursor < outgoing.size() && used[static_cast<std::size_t>(outgoing[cursor].edge)]) ++cursor;
      // A vertex leaves the stack only when it has no unused edge, which splices detours into
      // place. Take e0 a→b, e1 b→a, e2 b→c, e3 c→b from a: the walk gets stuck back at a, pops it,
      // then goes on from b through c. Vertices leave as a, b, c, b, a and edges as e1, e3, e2,
      // e0; reversed, the circuit is e0, e2, e3, e1.
      if (cursor == outgoing.size()) {
        stack.pop_back();
        walk_vertices.push_back(top.vertex);
        if (top.via) walk_edges.push_back(*top.via);
        trace.push_back(Event::Pop{top.vertex, top.via});
        continue;
      }
      const Graph::Adjacency entry = outgoing[cursor++];
      used[static_cast<std::size_t>(entry.edge)] = true;
      trace.push_back(Event::Consume_edge{entry.edge, top.vertex, entry.neighbour});
      stack.push_back({entry.neighbour, entry.edge});
      trace.push_back(Event::Push{entry.neighbour, entry.edge});
    }
    // The checks above should guarantee full coverage; a mismatch throws rather than returning a
    // partial walk as a trail.
    if (walk_edges.size() != static_cast<std::size_t>(graph.edge_count())) throw Failure("Hierholzer edge coverage invariant");
    // The identifiers in walk order (the reverse of leaving order). The records are scattered
    // over memory: each asked for some places ahead, the reads overlap instead of waiting one
    // after another.
    Path::t path;
    // Reads the positions from the back to restore walking order. `record` only supplies the
    // address to prefetch, while `id` yields the text that is stored.
    auto identifiers = [&](const std::vector<int>& positions, std::vector<std::string>& ids, auto&& record, auto&& id) {
      constexpr std::size_t ahead = 16;
      ids.reserve(positions.size());
      for (std::size_t i = positions.size(); i-- > 0;) {
        // The guard keeps the look-ahead index from going below zero; the last 16 entries were
        // requested by earlier rounds.
        if (i >= ahead) __builtin_prefetch(&record(positions[i - ahead]));
        ids.push_back(id(positions[i]));
      }
    };
    identifiers(walk_vertices, path.vertex_ids, [&](int v) -> const Graph::Vertex& { return graph.vertex(v); },
                [&](int v) { return graph.vertex_id(v); });
    identifiers(walk_edges, path.edge_ids, [&](int e) -> const Graph::Edge& { return graph.edge(e); }, [&](int e) { return graph.edge_id(e); });
    // The path goes into the event before it is moved into the result; swapping the two would
    // record an emptied path.
    trace.push_back(Event::Complete{path});
    result.path = std::move(path);
  }
  trace.push_back(Event::Stop{});
  return Algorithm_run::make("traversal.hierholzer", Algorithm_run::Graph_input<Parameters>{&graph, {mode, start_id}}, std::move(result),
                             std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  // An absent start or edge is passed on as an empty optional, which keeps its field in the
  // object.
  auto optional_vertex = [&](std::optional<int> v) { return v ? std::optional<std::string_view>(graph.vertex_id(*v)) : std::nullopt; };
  auto optional_edge = [&](std::optional<int> e) { return e ? std::optional<std::string_view>(graph.edge_id(*e)) : std::nullopt; };
  auto walk_event = [&](const char* kind, int v, std::optional<int> via) {
    return Json::Object(allocator).add("kind", kind).add("vertexId", graph.vertex_id(v)).add("viaEdgeId", optional_edge(via)).take();
  };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Check_degree& e) {
              return Json::Object(allocator)
                  .add("kind", "check-degree")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("inDegree", e.in_degree)
                  .add("outDegree", e.out_degree)
                  .add("degree", e.degree)
                  .take();
            },
            [&](const Event::Check_connectivity& e) {
              return Json::Object(allocator)
                  .add("kind", "check-connectivity")
                  .add("edgeVertexIds", Path::vertex_ids_json(graph, e.edge_vertices, allocator))
                  .add("reachableVertexIds", Path::vertex_ids_json(graph, e.reachable, allocator))
                  .add("connected", e.connected)
                  .take();
            },
            [&](const Event::Check_start& e) {
              return Json::Object(allocator).add("kind", "check-start").add("startId", optional_vertex(e.start)).add("valid", e.valid).take();
            },
            [&](const Event::No_trail& e) {
              return Json::Object(allocator).add("kind", "no-trail").add("reasons", Json::strings(e.reasons, allocator)).take();
            },
            [&](const Event::Push& e) { return walk_event("push", e.vertex, e.via); },
            [&](const Event::Consume_edge& e) { return Path::edge_event_json(graph, "consume-edge", e.edge, e.from, e.to, allocator); },
            [&](const Event::Pop& e) { return walk_event("pop", e.vertex, e.via); },
            [&](const Event::Complete& e) {
              return Json::Object(allocator).add("kind", "complete").add("path", Path::to_json(e.path, allocator)).take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    // The outcome follows from whether a path is present. An empty graph also counts as found,
    // with a path that has no vertices.
    return Json::Object(allocator)
        .add("outcome", r.path ? "found" : "no-trail")
        .add("path", Path::to_json(r.path, allocator))
        .add("reasons", Json::strings(r.reasons, allocator))
        .take();
  };
  auto input_json = [&](const Algorithm_run::Graph_input<Parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Parameters& p) {
          return Json::Object(allocator).add("mode", p.mode == Mode::circuit ? "circuit" : "trail").add("startId", p.start_id).take();
        },
        input, allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::Hierholzer
