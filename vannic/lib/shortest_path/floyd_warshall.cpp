/*
 * Computes exact shortest distances between the ordered pairs of a graph's vertices, with a path
 * for each reachable pair, and stops early when a diagonal distance falls below zero. One routine,
 * `compute`, does the work and hands each step to a callback as an event that points into its live
 * tables. `run` copies those events into a kept trace, while `stream` writes them out as they
 * come, after refusing graphs whose trace must exceed the limit. Kept events are turned back into
 * pointer form for `to_json`, so both ways share one event writer.
 */
#include "shortest_path/floyd_warshall.hpp"

#include <limits>

#include "errors.hpp"
#include "overloaded.hpp"

namespace Vannic::Floyd_warshall {

namespace {

// Distance and first edge for each ordered pair, an empty distance meaning no path found so far.
// The vectors never change size after construction, so pointers to cells stay valid for the whole
// computation, though the values behind them change.
class Tables {
 public:
  // Relies on `n_` being declared before the vectors, since members are initialised in declaration
  // order. The product is taken in `std::size_t`: 50,000 vertices give 2,500,000,000 cells, more
  // than a 32-bit int holds.
  explicit Tables(int n) : n_(static_cast<std::size_t>(n)), distance_(n_ * n_), first_edge_(n_ * n_) {}
  std::optional<Exact::t>& distance(int i, int j) { return distance_[index(i, j)]; }
  std::optional<int>& first_edge(int i, int j) { return first_edge_[index(i, j)]; }

 private:
  // Row by row: with n = 4, the pair (2, 3) lies at 2 * 4 + 3 = 11.
  std::size_t index(int i, int j) const { return static_cast<std::size_t>(i) * n_ + static_cast<std::size_t>(j); }
  std::size_t n_;
  std::vector<std::optional<Exact::t>> distance_;
  std::vector<std::optional<int>> first_edge_;
};

// The pointers in an emitted event hold their values only during the `emit` call, because later
// steps overwrite the cells and the shared sum. A receiver that keeps events has to copy the
// numbers.
Result compute(const Graph::t& graph, const Algorithm_run::Emit<Event_view>& emit) {
  using Event::Consider_of;
  const int n = graph.vertex_count();
  const std::vector<int>& order = graph.vertex_order();
  Tables table(n);
  auto value = [](const std::optional<Exact::t>& q) { return q ? &*q : nullptr; };

  // Handed on before the table changes, so that every pointer shows the values of the step.
  auto consider = [&](int i, int j, std::optional<int> via, std::optional<int> edge, const Exact::t* left, const Exact::t* right,
                      const Exact::t* candidate, std::optional<int> candidate_first_edge) {
    std::optional<Exact::t>& entry = table.distance(i, j);
    std::optional<int>& first_edge = table.first_edge(i, j);
    const Exact::t* before = value(entry);
    // Strict comparison, so a tie keeps the older distance and its first edge. With 7 in the cell
    // a candidate of 5 wins; with 5 already there it changes nothing. A missing candidate never
    // wins, and an empty cell loses to any candidate.
    const bool improved = candidate && (!before || *candidate < *before);
    emit(Consider_of<const Exact::t*>{i, j, via, edge, left, right, before, candidate, improved ? candidate : before,
                                      improved ? candidate_first_edge : first_edge, improved});
    if (!improved) return;
    if (entry)
      *entry = *candidate;
    else
      entry.emplace(*candidate);
    // Changed together with the distance, since the path walk below trusts the first edge to
    // belong to the stored distance.
    first_edge = candidate_first_edge;
  };
  // Returns the vertices with a negative distance to themselves, in vertex order, or nothing. The
  // scan goes on after the first hit so that the witness is full. Dereferencing the cell is sound
  // because the diagonal starts at zero and no step empties a cell.
  auto check_diagonal = [&]() -> std::optional<std::vector<int>> {
    std::vector<int> negative;
    for (int v : order) {
      const Exact::t& d = *table.distance(v, v);
      const bool below_zero = sgn(d) < 0;
      emit(Event::Check_diagonal_of<const Exact::t*>{v, &d, below_zero});
      if (below_zero) negative.push_back(v);
    }
    if (negative.empty()) return std::nullopt;
    emit(Event::Negative_cycle_detected{negative});
    return negative;
  };

  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Zero is the empty path. It must be in place before edges are read, so that a self-loop of
      // weight 4 loses to it while one of weight -1 replaces it.
      if (i == j) table.distance(i, j) = Exact::t(0);
      emit(Event::Initialize_of<const Exact::t*>{i, j, value(table.distance(i, j))});
    }
  }
  // Edges go through the same comparison as later sums, which settles parallel edges: weights 5
  // and then 3 leave 3 with its own edge, and 3 and then 5 leave the first untouched.
  for (int u : order)
    for (const Graph::Adjacency& a : graph.outgoing(u))
      consider(u, a.neighbour, std::nullopt, a.edge, nullptr, nullptr, &graph.edge(a.edge).weight, a.edge);
  // Catches a negative self-loop before any pass; the loop below then breaks at once.
  std::optional<std::vector<int>> witness = check_diagonal();

  // One number reused for each sum, saving an allocation per triple. It is separate from the
  // table, so writing it cannot disturb `left`, `right` or the old entry.
  Exact::t sum;
  // After pass k the table accounts for paths whose inner vertices are among those handled so far.
  // Updating in place is sound: a pass starts only with a zero diagonal, so row k and column k
  // gain nothing from going through k and stay fixed during it.
  for (int k : order) {
    if (witness) break;
    emit(Event::Begin_intermediate{k});
    for (int i : order) {
      for (int j : order) {
        const Exact::t* left = value(table.distance(i, k));
        const Exact::t* right = value(table.distance(k, j));
        const Exact::t* candidate = nullptr;
        if (left && right) {
          mpq_add(sum.get_mpq_t(), left->get_mpq_t(), right->get_mpq_t());
          candidate = &sum;
        }
        // The route i to k to j starts with the first edge towards k. When i is k that cell is on
        // the diagonal and holds no edge, so the one towards j is taken.
        const std::optional<int> first = i == k ? table.first_edge(k, j) : table.first_edge(i, k);
        consider(i, j, k, std::nullopt, left, right, candidate, first);
      }
    }
    emit(Event::End_intermediate{k});
    // Checked after each pass because a negative diagonal fed into further passes can make the
    // numbers grow exponentially.
    witness = check_diagonal();
  }

  Result result{witness, !witness, {}};
  // Rebuilds a path by taking the first edge towards j again from each vertex reached. For i equal
  // to j it yields one vertex and no edges. After a negative cycle no path is built, as first
  // edges may then lead round in circles.
  auto path = [&](int i, int j) -> std::optional<Path::t> {
    if (!table.distance(i, j) || !result.complete) return std::nullopt;
    Path::t p;
    p.vertex_ids.push_back(graph.vertex_id(i));
    int steps = 0;
    for (int current = i; current != j; ++steps) {
      // A simple path has at most n - 1 edges, so still being short of j after n edges means the
      // first edges form a loop.
      if (steps == n) throw Failure("Floyd-Warshall path reconstruction cycle");
      const std::optional<int> e = table.first_edge(current, j);
      if (!e) throw Failure("Floyd-Warshall path reconstruction lost its first edge");
      const Graph::Edge& edge = graph.edge(*e);
      // An undirected edge may be walked against its stored direction, so the next vertex is
      // whichever end is not the current one.
      current = graph.directed() ? edge.to : graph.other_end(*e, current);
      p.edge_ids.push_back(edge.id);
      p.vertex_ids.push_back(graph.vertex_id(current));
    }
    return p;
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) result.pairs.push_back({i, j, table.distance(i, j), path(i, j)});
  emit(Event::Stop{});
  return result;
}

template <class Handler>
void write_any_event(Handler& handler, const Graph::t& graph, const Event_view& event) {
  using Json::Sax::object;
  using View = const Exact::t*;
  // Returns a callable that writes the number, or JSON null for a missing one, when the object
  // writer reaches that field.
  auto exact = [&](View q) {
    return [&handler, q] {
      if (q != nullptr)
        Exact::write(handler, *q);
      else
        handler.Null();
    };
  };
  auto vertex = [&](const std::optional<int>& v) { return v ? &graph.vertex_id(*v) : nullptr; };
  auto edge = [&](const std::optional<int>& e) { return e ? &graph.edge_id(*e) : nullptr; };
  auto vertex_event = [&](const char* kind, int v) { object(handler, "kind", kind, "vertexId", graph.vertex_id(v)); };
  std::visit(Overloaded{
                 [&](const Event::Initialize_of<View>& e) {
                   object(handler, "kind", "initialize", "fromId", graph.vertex_id(e.from), "toId", graph.vertex_id(e.to), "distance",
                          exact(e.distance));
                 },
                 [&](const Event::Consider_of<View>& e) {
                   object(handler, "kind", "consider", "fromId", graph.vertex_id(e.from), "toId", graph.vertex_id(e.to), "viaId",
                          vertex(e.via), "edgeId", edge(e.edge), "leftDistance", exact(e.left), "rightDistance", exact(e.right), "before",
                          exact(e.before), "candidate", exact(e.candidate), "after", exact(e.after), "firstEdgeId", edge(e.first_edge),
                          "improved", e.improved);
                 },
                 [&](const Event::Begin_intermediate& e) { vertex_event("begin-intermediate", e.vertex); },
                 [&](const Event::End_intermediate& e) { vertex_event("end-intermediate", e.vertex); },
                 [&](const Event::Check_diagonal_of<View>& e) {
                   object(handler, "kind", "check-diagonal", "vertexId", graph.vertex_id(e.vertex), "distance", exact(e.distance),
                          "negative", e.negative);
                 },
                 [&](const Event::Negative_cycle_detected& e) {
                   object(handler, "kind", "negative-cycle-detected", "witnessVertexIds",
                          [&] { Json::Sax::array(handler, e.witness, [&](int v) { Json::Sax::string(handler, graph.vertex_id(v)); }); });
                 },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

// Between the two forms of an event: its values copied, or pointed at.
std::optional<Exact::t> own(const Exact::t* q) { return q ? std::optional<Exact::t>(*q) : std::nullopt; }
// The pointer leads into the given optional, which therefore has to outlive the event built from
// it.
const Exact::t* view(const std::optional<Exact::t>& q) { return q ? &*q : nullptr; }

// Rebuilds an event with its numbers in the other form. Events without numbers fall to the generic
// lambda, since overload resolution prefers an exact non-template match.
template <class To, class From, class Convert>
Event_of<To> converted(const Event_of<From>& event, Convert&& convert) {
  return std::visit(Overloaded{
                        [&](const Event::Initialize_of<From>& e) -> Event_of<To> {
                          return Event::Initialize_of<To>{e.from, e.to, convert(e.distance)};
                        },
                        [&](const Event::Consider_of<From>& e) -> Event_of<To> {
                          return Event::Consider_of<To>{e.from,
                                                        e.to,
                                                        e.via,
                                                        e.edge,
                                                        convert(e.left),
                                                        convert(e.right),
                                                        convert(e.before),
                                                        convert(e.candidate),
                                                        convert(e.after),
                                                        e.first_edge,
                                                        e.improved};
                        },
                        [&](const Event::Check_diagonal_of<From>& e) -> Event_of<To> {
                          return Event::Check_diagonal_of<To>{e.vertex, convert(e.distance), e.negative};
                        },
                        [&](const auto& e) -> Event_of<To> { return e; },
                    },
                    event);
}

// After a negative cycle the pairs still carry the distances reached when the run stopped, with
// null paths, and `distanceTableFinal` is false to mark them as provisional.
Json::Value result_json(const Graph::t& graph, const Result& r, Json::Allocator& allocator) {
  auto pair_json = [&](const Pair& p) {
    return Json::Object(allocator)
        .add("fromId", graph.vertex_id(p.from))
        .add("toId", graph.vertex_id(p.to))
        .add("distance", p.distance ? Json::string(Exact::to_string(*p.distance), allocator) : Json::null())
        .add("path", Path::to_json(p.path, allocator))
        .take();
  };
  return Json::Object(allocator)
      .add("outcome", r.complete ? "complete" : "negative-cycle")
      .add("negativeCycleWitnessVertexIds", Path::vertex_ids_json(graph, r.witness.value_or(std::vector<int>{}), allocator))
      .add("distanceTableFinal", r.complete)
      .add("pairs", Json::array_of(r.pairs, allocator, pair_json))
      .take();
}

Json::Value input_json(const Graph::t& graph, Json::Allocator& allocator) {
  return Algorithm_run::graph_input_to_json([&](const No_parameters&) { return Json::Value(rapidjson::kObjectType); },
                                            Algorithm_run::Graph_input<No_parameters>{&graph, {}}, allocator);
}

// Each event's text without its values, so the least it can take; each value adds at least two.
constexpr std::string_view consider_text =
    R"({"kind":"consider","fromId":"","toId":"","viaId":"","edgeId":null,"leftDistance":,"rightDistance":,"before":,)"
    R"("candidate":,"after":,"firstEdgeId":,"improved":true},)";
constexpr std::string_view initialize_text = R"({"kind":"initialize","fromId":"","toId":"","distance":},)";

}  // namespace

std::string trace_refusal() { return std::string("Floyd-Warshall supports traces of at most ") + Algorithm_run::max_trace_text; }

// A lower bound, not an estimate: edge relaxations, pass markers and diagonal checks are left out.
// Wide arithmetic is needed because n³ for 3,000,000 vertices is 2.7e19, beyond the 64-bit maximum
// of about 1.8e19.
std::uint64_t least_trace_bytes(const Graph::t& graph, bool every_pass) {
  using Wide = unsigned __int128;
  const auto n = static_cast<Wide>(graph.vertex_count());
  Wide id_bytes = 0;
  for (int v = 0; v < graph.vertex_count(); ++v) id_bytes += graph.vertex_id(v).size();
  // n² initialisations; then n passes of n² relaxations (from, to and via each named n² times).
  const Wide initialize = n * n * (initialize_text.size() + 2) + 2 * n * id_bytes;
  // Six values are open in each relaxation: five distances and the first edge. With two one-letter
  // ids, 8 relaxations name 3 ids each, 24 bytes, which is 3 * 2 * 2 * 2.
  const Wide passes = n * n * n * (consider_text.size() + 6 * 2) + 3 * n * n * id_bytes;
  const Wide bytes = every_pass ? initialize + passes : initialize;
  // Clamped rather than cast directly, as a wrapped total could look small and slip under the
  // limit.
  return bytes > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

// The result keeps a pointer to the graph, so the graph must outlive it, including any later
// `to_json` call.
Run run(const Graph::t& graph) {
  std::vector<Event_t> trace;
  Result result = compute(graph, [&](Event_view&& event) { trace.push_back(converted<std::optional<Exact::t>>(event, own)); });
  return Algorithm_run::make("shortest-path.floyd-warshall", Algorithm_run::Graph_input<No_parameters>{&graph, {}}, std::move(result),
                             std::move(trace));
}

Algorithm_run::Streamed stream(const Graph::t& graph, Json::Allocator& allocator, std::uint64_t limit) {
  bool negative_weight = false;
  // One negative weight is enough to lower the bound to the initialisations, since a negative
  // cycle might end the run before its first pass.
  for (int e = 0; e < graph.edge_count(); ++e) negative_weight = negative_weight || sgn(graph.edge(e).weight) < 0;
  // The initialisations are always written, and without a negative weight every pass runs: the
  // trace's least size is known now, before the tables (n² entries) are made.
  if (least_trace_bytes(graph, !negative_weight) > limit) throw Invalid_argument(trace_refusal());
  return Algorithm_run::stream<Event_view>(
      "shortest-path.floyd-warshall", trace_refusal(), limit,
      [&graph](const Algorithm_run::Emit<Event_view>& emit) { return compute(graph, emit); },
      [&graph](Json::Writer& writer, const Event_view& event) { write_any_event(writer, graph, event); },
      [&](const Result& result) { return result_json(graph, result, allocator); }, [&]() { return input_json(graph, allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<No_parameters>&) { return input_json(graph, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&](const Event_t& e) {
        // The pointer form borrows from `e`, which stays alive while the document is built.
        return Json::build(allocator, [&](Json::Document& document) { write_any_event(document, graph, converted<const Exact::t*>(e, view)); });
      },
      run,
      allocator);
}

}  // namespace Vannic::Floyd_warshall
