/*
 * Reads and checks an A* request, leaves the search itself to Dijkstra::search, and turns the
 * outcome into JSON. Both run and stream go through checked first, which refuses negative weights
 * and unusable estimates before a search starts. The estimates then sit in a Dijkstra::Values
 * where the value id equals the vertex position: the search adds them to its frontier keys, and
 * the writers look them up by vertex to print h and f. run keeps the trace for a later to_json,
 * while stream writes each event as it is made, and both share the same writers.
 */
#include "shortest_path/a_star.hpp"

#include <cstdint>
#include <memory>

#include "errors.hpp"

namespace Vannic::A_star {

// Checks only the shape of the request, without the graph: unknown, duplicate or missing vertices
// are left to checked_estimates. The first bad element ends the reading with an exception, and an
// empty array gives an empty list.
std::vector<Heuristic> heuristics_of_json(const Json::Value* heuristics) {
  if (heuristics == nullptr || !heuristics->IsArray()) throw Invalid_argument("A* heuristics must be an array");
  std::vector<Heuristic> result;
  result.reserve(heuristics->Size());
  for (const Json::Value& element : heuristics->GetArray()) {
    auto estimate = Json::as_string(Json::member(element, "estimate"));
    if (!estimate) throw Invalid_argument("estimate must be a string");
    Exact::Parsed parsed = Exact::of_string(*estimate);
    // Only text that does not parse is refused here. A non-finite or negative estimate passes and
    // is refused in checked_estimates.
    if (parsed.kind == Exact::Parsed::Kind::invalid) throw Invalid_argument("invalid A* heuristic estimate");
    auto vertex_id = Json::as_string(Json::member(element, "vertexId"));
    if (!vertex_id) throw Invalid_argument("vertexId must be a string");
    result.push_back({std::string(*vertex_id), std::move(parsed)});
  }
  return result;
}

namespace {

// Whether a > b + c, exactly: in machine words when every part is small enough for the cross
// products, else in limbs.
bool exceeds(const Exact::Compact& a, const Exact::Compact& b, const Exact::Compact& c) {
  // With every part below 2^41 in size, a product of three stays below 2^123 and the sum of two
  // such products below 2^124, well within a signed 128-bit integer.
  constexpr std::int64_t small = std::int64_t{1} << 41;
  // A zero denominator marks a value held in limbs behind a pointer; its numerator means nothing,
  // so it must not reach the cross products.
  auto fits = [&](const Exact::Compact& q) { return q.denominator != 0 && q.numerator < small && q.numerator > -small && q.denominator < small; };
  if (fits(a) && fits(b) && fits(c)) {
    using Wide = __int128;
    // Both sides are multiplied by all three denominators, which are positive, so the direction of
    // the comparison holds. For 1/2 > 1/3 + 1/4 this compares 1*3*4 = 12 with 1*2*4 + 1*2*3 = 14
    // and gives false.
    return Wide{a.numerator} * b.denominator * c.denominator >
           Wide{b.numerator} * a.denominator * c.denominator + Wide{c.numerator} * a.denominator * b.denominator;
  }
  // Three separate scratch values, because held may return a reference to its scratch and all
  // three references are in use at once.
  Exact::t x, y, z;
  return Dijkstra::held(a, x) > Dijkstra::held(b, y) + Dijkstra::held(c, z);
}

// Places each estimate by vertex position, then checks completeness, the target and every edge in
// that order. The order matters: the later checks dereference h and read estimates, which hold a
// value for each vertex only once the loop over the vertices has passed.
Dijkstra::Values checked_estimates(const Graph::t& graph, int target, const std::vector<Heuristic>& heuristics) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  // Points into the caller's heuristics, so nothing is copied until the estimates are added below;
  // null means that no estimate has been seen for the vertex.
  std::vector<const Exact::t*> h(n, nullptr);
  for (std::size_t i = 0; i < heuristics.size(); ++i) {
    const Heuristic& heuristic = heuristics[i];
    // Estimates listed in the graph's vertex order are placed without a look-up.
    const bool in_order = i < n && graph.vertex_id(static_cast<int>(i)) == heuristic.vertex_id;
    // Both ways of finding the place lead to the same slot, so a vertex listed twice is caught
    // even if one of the two was in order and the other was looked up.
    auto& slot = h[in_order ? i : static_cast<std::size_t>(Path::resolve(graph, heuristic.vertex_id, "A_star", "heuristic"))];
    if (slot) throw Invalid_argument("duplicate A* heuristic: " + heuristic.vertex_id);
    if (heuristic.estimate.kind != Exact::Parsed::Kind::finite || sgn(heuristic.estimate.value) < 0) {
      throw Invalid_argument("A* heuristics must be finite and nonnegative");
    }
    slot = &heuristic.estimate.value;
  }
  Dijkstra::Values estimates;
  for (std::size_t v = 0; v < n; ++v) {
    if (!h[v]) throw Invalid_argument("missing A* heuristic: " + graph.vertex_id(static_cast<int>(v)));
    // Adding in position order is what makes value id v the estimate of vertex v. The compact,
    // text and exact calls elsewhere pass a vertex where an id is expected and depend on it.
    estimates.add(*h[v]);
  }
  if (sgn(*h[static_cast<std::size_t>(target)]) != 0) throw Invalid_argument("A* target heuristic must be zero");
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    const Exact::Compact hu = estimates.compact(edge.from), w = Exact::Compact::of(edge.weight), hv = estimates.compact(edge.to);
    // An edge may not let the estimate drop by more than its weight. With h(u) = 5 and w = 2, h(v)
    // = 3 passes because 5 > 5 is false, while h(v) = 2 is refused because 5 > 4. An undirected
    // edge can be walked both ways, so it must hold in both.
    if (exceeds(hu, w, hv) || (!graph.directed() && exceeds(hv, w, hu))) {
      throw Invalid_argument("inconsistent A* heuristic on edge: " + edge.id);
    }
  }
  return estimates;
}

// What a search needs once the input has passed: both ends as vertex positions, and the estimates
// indexed by position.
struct Checked {
  int start, target;
  Dijkstra::Values estimates;
};
// The weights are tested first, then the two ends, then the estimates, so a request with several
// faults reports the first in this order.
Checked checked(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const std::vector<Heuristic>& heuristics) {
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (sgn(graph.edge(e).weight) < 0) {
      throw Invalid_argument("A_star requires nonnegative weights; negative edge: " + graph.edge_id(e));
    }
  }
  const int start = Path::resolve(graph, start_id, "A_star", "start");
  const int target = Path::resolve(graph, target_id, "A_star", "target");
  return {start, target, checked_estimates(graph, target, heuristics)};
}

// A distance record with its estimate: g, h and f = g + h.
template <class Handler>
void write_distance(Handler& handler, const Graph::t& graph, const Dijkstra::Values& values, const Dijkstra::Values& estimates, int vertex,
                    Dijkstra::Values::Id distance, bool finalized, const std::optional<Path::Parent>& parent) {
  const std::string g = values.text(distance), h = estimates.text(vertex);
  // The sum is made from exact values, not from the two texts; g = 1/2 and h = 3/2 give f = 2.
  const std::string f = Exact::to_string(Exact::t(values.exact(distance) + estimates.exact(vertex)));
  Json::Sax::object(handler, "vertexId", graph.vertex_id(vertex), "g", g, "h", h, "f", f, "finalized", finalized, "parentVertexId",
                    Dijkstra::parent_vertex(graph, parent), "parentEdgeId", Dijkstra::parent_edge(graph, parent));
}

// Dijkstra's writer handles the event kinds and calls back where a distance record is due; the
// callback given here adds h and f to that record. The handler is a template parameter so that one
// body serves both a streaming writer and a document.
template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Dijkstra::Values& values, const Dijkstra::Values& estimates,
                     const Dijkstra::Event_t& event) {
  Dijkstra::write_event(handler, graph, values, event,
                        [&](Handler& h, int vertex, Dijkstra::Values::Id distance, bool finalized, const std::optional<Path::Parent>& parent) {
                          write_distance(h, graph, values, estimates, vertex, distance, finalized, parent);
                        });
}

Json::Value result_json(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const Dijkstra::Values& estimates,
                        const Dijkstra::Result& r, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("startId", start_id)
      .add("targetId", target_id)
      .add("distances", Json::array_of(r.distances, allocator,
                                       [&](const Dijkstra::Distance& d) {
                                         return Json::build(allocator, [&](Json::Document& document) {
                                           // Distances are ids into the result's own values, so
                                           // they must be read through r.values, never through the
                                           // estimates, which number their values by vertex.
                                           write_distance(document, graph, *r.values, estimates, d.vertex, d.distance, d.finalized, d.parent);
                                         });
                                       }))
      .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator))
      .add("found", r.found.value_or(false))
      .add("path", Path::to_json(r.path, allocator))
      .take();
}

Json::Value input_json(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const Dijkstra::Values& estimates,
                       Json::Allocator& allocator) {
  Json::Value graph_json = Graph::to_json(graph, allocator);
  Json::Array heuristics(allocator);
  // Lists the estimates in the graph's vertex order, whatever order the caller gave them in.
  for (int v : graph.vertex_order()) {
    heuristics.push(Json::Object(allocator).add("vertexId", graph.vertex_id(v)).add("estimate", estimates.text(v)).take());
  }
  Json::Value parameters = Json::Object(allocator).add("startId", start_id).add("targetId", target_id).add("heuristics", heuristics.take()).take();
  return Json::Object(allocator).add("graph", std::move(graph_json)).add("parameters", std::move(parameters)).take();
}

constexpr const char* parent_invariant = "A_star parent invariant violated";

}  // namespace

Run run(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const std::vector<Heuristic>& heuristics) {
  Checked c = checked(graph, start_id, target_id, heuristics);
  // The search only borrows the estimates, so they may be moved into the run's parameters
  // afterwards but not before.
  Dijkstra::Search s = Dijkstra::search(graph, c.start, c.target, &c.estimates, parent_invariant);
  return Algorithm_run::make("shortest-path.a-star",
                             Algorithm_run::Graph_input<Parameters>{&graph, {start_id, target_id, std::move(c.estimates)}},
                             std::move(s.result), std::move(s.trace));
}

Algorithm_run::Streamed stream(const Graph::t& graph, const std::string& start_id, const std::string& target_id,
                               const std::vector<Heuristic>& heuristics, Json::Allocator& allocator, std::uint64_t limit) {
  Checked c = checked(graph, start_id, target_id, heuristics);
  const int start = c.start, target = c.target;
  // Shared ownership lets the search and event callbacks below each hold the estimates by copy,
  // without duplicating the values.
  auto estimates = std::make_shared<const Dijkstra::Values>(std::move(c.estimates));
  return Algorithm_run::stream<Dijkstra::Made_event>(
      "shortest-path.a-star", Dijkstra::trace_refusal("A*"), limit,
      [&graph, start, target, estimates](const Algorithm_run::Emit<Dijkstra::Made_event>& emit) {
        return Dijkstra::search(graph, start, target, estimates.get(), parent_invariant,
                                [&](const Dijkstra::Values& values, Dijkstra::Event_t&& event) { emit(Dijkstra::Made_event{&values, std::move(event)}); });
      },
      [&graph, estimates](Json::Writer& writer, const Dijkstra::Made_event& e) { write_any_event(writer, graph, *e.values, *estimates, e.event); },
      [&](const Dijkstra::Result& r) { return result_json(graph, start_id, target_id, *estimates, r, allocator); },
      [&]() { return input_json(graph, start_id, target_id, *estimates, allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  const Parameters& p = run.input.parameters;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Parameters>&) { return input_json(graph, p.start_id, p.target_id, p.estimates, allocator); },
      [&](const Dijkstra::Result& r) { return result_json(graph, p.start_id, p.target_id, p.estimates, r, allocator); },
      [&](const Dijkstra::Event_t& e) {
        // Event ids are resolved against the values kept in the result, which is why the result
        // has to stay together with its trace.
        return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, *run.result.values, p.estimates, e); });
      },
      run, allocator);
}

}  // namespace Vannic::A_star
