#include "shortest_path/floyd_warshall.hpp"

#include "errors.hpp"
#include "overloaded.hpp"

namespace Vannic::Floyd_warshall {

namespace {

class Tables {
 public:
  explicit Tables(int n) : n_(static_cast<std::size_t>(n)), distance_(n_ * n_), first_edge_(n_ * n_) {}
  std::optional<Exact::t>& distance(int i, int j) { return distance_[index(i, j)]; }
  std::optional<int>& first_edge(int i, int j) { return first_edge_[index(i, j)]; }

 private:
  std::size_t index(int i, int j) const { return static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(j); }
  std::size_t n_;
  std::vector<std::optional<Exact::t>> distance_;
  std::vector<std::optional<int>> first_edge_;
};

}  // namespace

Run run(const Graph::t& graph) {
  const int n = graph.vertex_count();
  if (n > max_vertices) {
    throw Invalid_argument("Floyd-Warshall supports at most " + std::to_string(max_vertices) + " vertices");
  }
  const std::vector<int>& order = graph.vertex_order();
  Tables table(n);
  std::vector<Event_t> trace;

  auto consider = [&](int i, int j, std::optional<int> via, std::optional<int> edge, std::optional<Exact::t> left,
                      std::optional<Exact::t> right, std::optional<Exact::t> candidate, std::optional<int> candidate_first_edge) {
    auto& entry = table.distance(i, j);
    std::optional<Exact::t> before = entry;
    const bool improved = candidate && (!before || *candidate < *before);
    if (improved) {
      entry = candidate;
      table.first_edge(i, j) = candidate_first_edge;
    }
    trace.push_back(Event::Consider{i, j, via, edge, std::move(left), std::move(right), std::move(before), std::move(candidate),
                                    entry, table.first_edge(i, j), improved});
  };
  auto check_diagonal = [&]() -> std::optional<std::vector<int>> {
    std::vector<int> negative;
    for (int v : order) {
      const Exact::t& d = *table.distance(v, v);
      const bool below_zero = sgn(d) < 0;
      trace.push_back(Event::Check_diagonal{v, d, below_zero});
      if (below_zero) negative.push_back(v);
    }
    if (negative.empty()) return std::nullopt;
    trace.push_back(Event::Negative_cycle_detected{negative});
    return negative;
  };

  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) table.distance(i, j) = Exact::t(0);
      trace.push_back(Event::Initialize{i, j, table.distance(i, j)});
    }
  }
  for (int u : order)
    for (const Graph::Adjacency& a : graph.outgoing(u))
      consider(u, a.neighbour, std::nullopt, a.edge, std::nullopt, std::nullopt, graph.edge(a.edge).weight, a.edge);
  std::optional<std::vector<int>> witness = check_diagonal();

  for (int k : order) {
    if (witness) break;
    trace.push_back(Event::Begin_intermediate{k});
    for (int i : order) {
      for (int j : order) {
        std::optional<Exact::t> left = table.distance(i, k), right = table.distance(k, j);
        std::optional<Exact::t> candidate;
        if (left && right) candidate = *left + *right;
        std::optional<int> first = i == k ? table.first_edge(k, j) : table.first_edge(i, k);
        consider(i, j, k, std::nullopt, std::move(left), std::move(right), std::move(candidate), first);
      }
    }
    trace.push_back(Event::End_intermediate{k});
    witness = check_diagonal();
  }

  Result result{witness, !witness, {}};
  auto path = [&](int i, int j) -> std::optional<Path::t> {
    if (!table.distance(i, j) || !result.complete) return std::nullopt;
    Path::t p;
    p.vertex_ids.push_back(graph.vertex_id(i));
    int steps = 0;
    for (int current = i; current != j; ++steps) {
      if (steps == n) throw Failure("Floyd-Warshall path reconstruction cycle");
      const std::optional<int> e = table.first_edge(current, j);
      if (!e) throw Failure("Floyd-Warshall path reconstruction lost its first edge");
      const Graph::Edge& edge = graph.edge(*e);
      current = graph.directed() ? edge.to : graph.other_end(*e, current);
      p.edge_ids.push_back(edge.id);
      p.vertex_ids.push_back(graph.vertex_id(current));
    }
    return p;
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) result.pairs.push_back({i, j, table.distance(i, j), path(i, j)});
  trace.push_back(Event::Stop{});
  return Algorithm_run::make("shortest-path.floyd-warshall", Algorithm_run::Graph_input<No_parameters>{&graph, {}},
                             std::move(result), std::move(trace));
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto exact = [&](const std::optional<Exact::t>& q) { return q ? Json::string(Exact::to_string(*q), allocator) : Json::null(); };
  auto vertex = [&](const std::optional<int>& v) { return v ? Json::string(graph.vertex_id(*v), allocator) : Json::null(); };
  auto edge = [&](const std::optional<int>& e) { return e ? Json::string(graph.edge_id(*e), allocator) : Json::null(); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Initialize& e) {
              return Json::Object(allocator)
                  .add("kind", "initialize")
                  .add("fromId", graph.vertex_id(e.from))
                  .add("toId", graph.vertex_id(e.to))
                  .add("distance", exact(e.distance))
                  .take();
            },
            [&](const Event::Consider& e) {
              return Json::Object(allocator)
                  .add("kind", "consider")
                  .add("fromId", graph.vertex_id(e.from))
                  .add("toId", graph.vertex_id(e.to))
                  .add("viaId", vertex(e.via))
                  .add("edgeId", edge(e.edge))
                  .add("leftDistance", exact(e.left))
                  .add("rightDistance", exact(e.right))
                  .add("before", exact(e.before))
                  .add("candidate", exact(e.candidate))
                  .add("after", exact(e.after))
                  .add("firstEdgeId", edge(e.first_edge))
                  .add("improved", e.improved)
                  .take();
            },
            [&](const Event::Begin_intermediate& e) { return Path::vertex_event_json(graph, "begin-intermediate", e.vertex, allocator); },
            [&](const Event::End_intermediate& e) { return Path::vertex_event_json(graph, "end-intermediate", e.vertex, allocator); },
            [&](const Event::Check_diagonal& e) {
              return Json::Object(allocator)
                  .add("kind", "check-diagonal")
                  .add("vertexId", graph.vertex_id(e.vertex))
                  .add("distance", Exact::to_string(e.distance))
                  .add("negative", e.negative)
                  .take();
            },
            [&](const Event::Negative_cycle_detected& e) {
              return Json::Object(allocator)
                  .add("kind", "negative-cycle-detected")
                  .add("witnessVertexIds", Path::vertex_ids_json(graph, e.witness, allocator))
                  .take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    auto pair_json = [&](const Pair& p) {
      return Json::Object(allocator)
          .add("fromId", graph.vertex_id(p.from))
          .add("toId", graph.vertex_id(p.to))
          .add("distance", exact(p.distance))
          .add("path", Path::to_json(p.path, allocator))
          .take();
    };
    return Json::Object(allocator)
        .add("outcome", r.complete ? "complete" : "negative-cycle")
        .add("negativeCycleWitnessVertexIds", Path::vertex_ids_json(graph, r.witness.value_or(std::vector<int>{}), allocator))
        .add("distanceTableFinal", r.complete)
        .add("pairs", Json::array_of(r.pairs, allocator, pair_json))
        .take();
  };
  auto input_json = [&](const Algorithm_run::Graph_input<No_parameters>& input) {
    return Algorithm_run::graph_input_to_json([&](const No_parameters&) { return Json::Value(rapidjson::kObjectType); }, input,
                                              allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::Floyd_warshall
