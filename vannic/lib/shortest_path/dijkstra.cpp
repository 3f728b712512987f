#include "shortest_path/dijkstra.hpp"

#include "errors.hpp"

namespace Vannic::Dijkstra {

std::vector<int> ranks(const Graph::t& graph) {
  std::vector<int> rank(static_cast<std::size_t>(graph.vertex_count()));
  const auto& order = graph.vertex_order();
  for (std::size_t i = 0; i < order.size(); ++i) rank[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  return rank;
}

Run run(const Graph::t& graph, const std::string& start_id, const std::optional<std::string>& target_id) {
  for (int e = 0; e < graph.edge_count(); ++e) {
    if (sgn(graph.edge(e).weight) < 0) {
      throw Invalid_argument("Dijkstra requires nonnegative weights; negative edge: " + graph.edge_id(e));
    }
  }
  const int start = Path::resolve(graph, start_id, "Dijkstra", "start");
  const std::optional<int> target = Path::resolve_target(graph, target_id, "Dijkstra");
  Search s = search(graph, start, target, nullptr, "Dijkstra parent invariant violated");
  return Algorithm_run::make("shortest-path.dijkstra",
                             Algorithm_run::Graph_input<Path::Search_parameters>{&graph, {start_id, target_id}},
                             std::move(s.result), std::move(s.trace));
}

Search search(const Graph::t& graph, int start, std::optional<int> target, const std::vector<Exact::t>* estimates,
              const char* parent_invariant) {
  const auto n = static_cast<std::size_t>(graph.vertex_count());
  const std::vector<int> rank = ranks(graph);
  std::vector<std::optional<Exact::t>> distance(n);
  Path::Parents parents(n);
  std::vector<char> finalized(n, 0);
  Frontier::t frontier;
  std::vector<int> discovered;
  std::vector<int> finalized_order;
  bool found = false;
  std::vector<Event_t> trace;

  auto at = [](auto& table, int v) -> auto& { return table[static_cast<std::size_t>(v)]; };
  auto entry = [&](int v) {
    return Distance{v, *at(distance, v), static_cast<bool>(at(finalized, v)), at(parents, v)};
  };
  auto key = [&](const Exact::t& d, int v) { return estimates ? Exact::t(d + (*estimates)[static_cast<std::size_t>(v)]) : d; };
  auto improve = [&](int v, Exact::t d, std::optional<Path::Parent> parent) {
    std::optional<Exact::t> previous = at(distance, v);
    if (!previous) {
      discovered.push_back(v);
    } else {
      frontier.erase(Frontier::Entry{key(*previous, v), at(rank, v), v});
    }
    frontier.insert(Frontier::Entry{key(d, v), at(rank, v), v});
    at(distance, v) = std::move(d);
    at(parents, v) = parent;
    trace.push_back(Event::Improve_distance{entry(v), std::move(previous)});
  };

  improve(start, Exact::t(0), std::nullopt);
  while (!frontier.empty() && !found) {
    auto smallest = frontier.begin();
    const int u = smallest->vertex;
    frontier.erase(smallest);
    const Exact::t d = *at(distance, u);
    at(finalized, u) = 1;
    finalized_order.push_back(u);
    trace.push_back(Event::Finalize{entry(u)});
    if (target && u == *target) {
      found = true;
      break;
    }
    for (const Graph::Adjacency& adjacency : graph.outgoing(u)) {
      const int w = adjacency.neighbour;
      trace.push_back(Event::Examine_edge{adjacency.edge, u, w});
      if (at(finalized, w)) continue;
      Exact::t candidate = d + graph.edge(adjacency.edge).weight;
      if (!at(distance, w) || candidate < *at(distance, w)) improve(w, std::move(candidate), Path::Parent{u, adjacency.edge});
    }
  }
  trace.push_back(Event::Stop{found});

  Result result;
  for (int v : discovered) result.distances.push_back(entry(v));
  result.finalized = std::move(finalized_order);
  if (target) {
    result.found = found;
    if (found) result.path = Path::walk(graph, start, *target, parents, parent_invariant);
  }
  return {std::move(result), std::move(trace)};
}

Json::Value distance_json(const Graph::t& graph, const Distance& d, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("vertexId", graph.vertex_id(d.vertex))
      .add("distance", Exact::to_string(d.distance))
      .add("finalized", d.finalized)
      .add("parentVertexId", Path::parent_vertex_id(graph, d.parent))
      .add("parentEdgeId", Path::parent_edge_id(graph, d.parent))
      .take();
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto encode_distance = [&](const Distance& d) { return distance_json(graph, d, allocator); };
  auto encode_event = [&](const Event_t& event) { return Dijkstra::event_json(graph, event, encode_distance, allocator); };
  const auto& parameters = run.input.parameters;
  auto result_json = [&](const Result& r) {
    return Path::search_result_json(parameters, r.found, r.path, allocator, [&](Json::Object& o) {
      o.add("distances", Json::array_of(r.distances, allocator, encode_distance))
          .add("finalizedVertexIds", Path::vertex_ids_json(graph, r.finalized, allocator));
    });
  };
  return Algorithm_run::to_json(Path::search_input_json(allocator), result_json, encode_event, run, allocator);
}

}  // namespace Vannic::Dijkstra
