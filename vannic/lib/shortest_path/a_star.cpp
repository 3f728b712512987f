#include "shortest_path/a_star.hpp"

#include <cstdint>

#include "errors.hpp"

namespace Vannic::A_star {

std::vector<Heuristic> heuristics_of_json(const Json::Value* heuristics) {
  if (heuristics == nullptr || !heuristics->IsArray()) throw Invalid_argument("A* heuristics must be an array");
  std::vector<Heuristic> result;
  result.reserve(heuristics->Size());
  for (const Json::Value& element : heuristics->GetArray()) {
    auto estimate = Json::as_string(Json::member(element, "estimate"));
    if (!estimate) throw Invalid_argument("estimate must be a string");
    Exact::Parsed parsed = Exact::of_string(*estimate);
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
  constexpr std::int64_t small = std::int64_t{1} << 41;
  auto fits = [&](const Exact::Compact& q) { return q.denominator != 0 && q.numerator < small && q.numerator > -small && q.denominator < small; };
  if (fits(a) && fits(b) && fits(c)) {
    using Wide = __int128;
    return Wide{a.numerator} * b.denominator * c.denominator >
           Wide{b.numerator} * a.denominator * c.denominator + Wide{c.numerator} * a.denominator * b.denominator;
  }
  Exact::t x, y, z;
  return Dijkstra::held(a, x) > Dijkstra::held(b, y) + Dijkstra::held(c, z);
}

Dijkstra::Values checked_estimates(const Graph::t& graph, int target, const std::vector<Heuristic>& heuristics) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  std::vector<const Exact::t*> h(n, nullptr);
  for (const Heuristic& heuristic : heuristics) {
    auto& slot = h[static_cast<std::size_t>(Path::resolve(graph, heuristic.vertex_id, "A_star", "heuristic"))];
    if (slot) throw Invalid_argument("duplicate A* heuristic: " + heuristic.vertex_id);
    if (heuristic.estimate.kind != Exact::Parsed::Kind::finite || sgn(heuristic.estimate.value) < 0) {
      throw Invalid_argument("A* heuristics must be finite and nonnegative");
    }
    slot = &heuristic.estimate.value;
  }
  Dijkstra::Values estimates;
  for (std::size_t v = 0; v < n; ++v) {
    if (!h[v]) throw Invalid_argument("missing A* heuristic: " + graph.vertex_id(static_cast<int>(v)));
    estimates.add(*h[v]);
  }
  if (sgn(*h[static_cast<std::size_t>(target)]) != 0) throw Invalid_argument("A* target heuristic must be zero");
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    const Exact::Compact hu = estimates.compact(edge.from), w = Exact::Compact::of(edge.weight), hv = estimates.compact(edge.to);
    if (exceeds(hu, w, hv) || (!graph.directed() && exceeds(hv, w, hu))) {
      throw Invalid_argument("inconsistent A* heuristic on edge: " + edge.id);
    }
  }
  return estimates;
}

}  // namespace

Run run(const Graph::t& graph, const std::string& start_id, const std::string& target_id, const std::vector<Heuristic>& heuristics) {
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (sgn(graph.edge(e).weight) < 0) {
      throw Invalid_argument("A_star requires nonnegative weights; negative edge: " + graph.edge_id(e));
    }
  }
  const int start = Path::resolve(graph, start_id, "A_star", "start");
  const int target = Path::resolve(graph, target_id, "A_star", "target");
  Dijkstra::Values estimates = checked_estimates(graph, target, heuristics);
  Dijkstra::Search s = Dijkstra::search(graph, start, target, &estimates, "A_star parent invariant violated");
  return Algorithm_run::make("shortest-path.a-star",
                             Algorithm_run::Graph_input<Parameters>{&graph, {start_id, target_id, std::move(estimates)}},
                             std::move(s.result), std::move(s.trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  const auto& estimates = run.input.parameters.estimates;
  const Dijkstra::Values& values = *run.result.values;
  auto distance_json = [&](int vertex, Dijkstra::Values::Id distance, bool finalized, const std::optional<Path::Parent>& parent) {
    return Json::Object(allocator)
        .add("vertexId", graph.vertex_id(vertex))
        .add("g", values.text(distance))
        .add("h", estimates.text(vertex))
        .add("f", Exact::to_string(Exact::t(values.exact(distance) + estimates.exact(vertex))))
        .add("finalized", finalized)
        .add("parentVertexId", Path::parent_vertex_id(graph, parent))
        .add("parentEdgeId", Path::parent_edge_id(graph, parent))
        .take();
  };
  auto event_json = [&](const Dijkstra::Event_t& event) { return Dijkstra::event_json(graph, values, event, distance_json, allocator); };
  const Parameters& parameters = run.input.parameters;
  auto result_json = [&](const Dijkstra::Result& r) {
    return Json::Object(allocator)
        .add("startId", parameters.start_id)
        .add("targetId", parameters.target_id)
        .add("distances", Json::array_of(r.distances, allocator,
                                         [&](const Dijkstra::Distance& d) { return distance_json(d.vertex, d.distance, d.finalized, d.parent); }))
        .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator))
        .add("found", r.found.value_or(false))
        .add("path", Path::to_json(r.path, allocator))
        .take();
  };
  auto input_json = [&](const Algorithm_run::Graph_input<Parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Parameters& p) {
          Json::Array heuristics(allocator);
          for (int v : graph.vertex_order()) {
            heuristics.push(Json::Object(allocator)
                                .add("vertexId", graph.vertex_id(v))
                                .add("estimate", p.estimates.text(v))
                                .take());
          }
          return Json::Object(allocator).add("startId", p.start_id).add("targetId", p.target_id).add("heuristics", heuristics.take()).take();
        },
        input, allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::A_star
