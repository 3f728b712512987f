/*
 * Puts edges into one total order, turns an algorithm's selected edges into a checked result, and
 * writes events and results as JSON. The order comes from a digit sort on packed integer keys when
 * these fit in 64 bits, and from a comparison sort otherwise; both must agree with compare_edges,
 * since the selected edges and the trace follow from it. Streaming and whole-run output share the
 * same event, result and input writers, so a change to one of these shows in both.
 */
#include "spanning_tree/mst.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "disjoint_set.hpp"
#include "errors.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Mst {

namespace {

// The smaller name comes first whichever way the edge is stored: an edge from "b" to "a" gives
// {"a", "b"}. The views refer to the names without copying them, so the pair must not outlive the
// graph.
std::pair<std::string_view, std::string_view> names(const Graph::t& graph, int edge) {
  std::string_view a = graph.vertex(graph.edge(edge).from).name, b = graph.vertex(graph.edge(edge).to).name;
  if (b < a) std::swap(a, b);
  return {a, b};
}

// The exact sum: in words over the values' common denominator while it fits there.
Exact::t sum(const std::vector<Exact::Compact>& values) {
  if (std::optional<Exact::Over_common_denominator> common = Exact::Over_common_denominator::of(values)) {
    std::int64_t numerator = 0;
    bool fits = true;
    // Once an addition overflows, `fits` stays false and short-circuits the remaining ones; the
    // wrapped numerator is then dropped and the sum starts again in exact arithmetic below.
    for (std::int64_t n : common->numerators) fits = fits && !__builtin_add_overflow(numerator, n, &numerator);
    if (fits) {
      Exact::t q;
      mpq_set_si(q.get_mpq_t(), numerator, static_cast<unsigned long>(common->scale));
      // GMP expects rationals in lowest terms, and the sum need not be: 1/2 + 1/6 over the scale 6
      // is 4/6, which becomes 2/3 here.
      mpq_canonicalize(q.get_mpq_t());
      return q;
    }
  }
  Exact::t total = 0;
  for (const Exact::Compact& c : values) total += *c.value;
  return total;
}

}  // namespace

// Neither `result` nor `stream` below repeats this check, so an algorithm calls it before starting
// its run.
void require_undirected(const Graph::t& graph) {
  if (graph.directed()) throw Invalid_argument("MST algorithms require an undirected graph");
}

bool compare_edges(const Graph::t& graph, int i, int j) {
  const int by_weight = cmp(graph.edge(i).weight, graph.edge(j).weight);
  if (by_weight != 0) return by_weight < 0;
  const auto a = names(graph, i), b = names(graph, j);
  if (a != b) return a < b;
  // Separates parallel edges of equal weight, and gives false for i == j, as a strict ordering
  // must.
  return i < j;
}

std::vector<int> name_ranks(const Graph::t& graph) {
  std::vector<int> name_rank(static_cast<std::size_t>(graph.vertex_count()), 0);
  const std::vector<int>& order = graph.vertex_order();
  // Relies on vertex_order listing the vertices by name, with equal names side by side: names a,
  // a, b get ranks 0, 0, 1. The first vertex keeps the 0 it was filled with, and an empty graph
  // skips the loop.
  for (std::size_t i = 1; i < order.size(); ++i) {
    const bool same = graph.vertex(order[i - 1]).name == graph.vertex(order[i]).name;
    name_rank[static_cast<std::size_t>(order[i])] = name_rank[static_cast<std::size_t>(order[i - 1])] + (same ? 0 : 1);
  }
  return name_rank;
}

namespace {

// The edge order by a stable sort of one integer key per edge, when every weight is a whole
// number of one common denominator and the key (weight, then the ends' name places, smaller
// first) fits in 64 bits: equal keys keep their positions' order, which is the last tie-break.
// A sort by digits touches each edge a few times where comparisons touch it log m times.
std::optional<std::vector<int>> sorted_by_whole_keys(const Graph::t& graph, const std::vector<int>& name_rank) {
  const auto m = static_cast<std::size_t>(graph.edge_count());
  std::optional<Exact::Over_common_denominator> common;
  {
    std::vector<Exact::Compact> weights;
    weights.reserve(m);
    for (int e = 0; e < graph.edge_count(); ++e) weights.push_back(Exact::Compact::of(graph.edge(e).weight));
    common = Exact::Over_common_denominator::of(weights);
  }
  if (!common) return std::nullopt;
  const std::vector<std::int64_t>& numerators = common->numerators;
  std::int64_t lightest = 0, heaviest = 0;
  // Without edges there is no smallest or largest element to dereference, so both bounds stay 0.
  if (m > 0) {
    const auto [low, high] = std::minmax_element(numerators.begin(), numerators.end());
    lightest = *low;
    heaviest = *high;
  }
  int largest_name = 0;
  for (int r : name_rank) largest_name = std::max(largest_name, r);
  // The subtraction is done unsigned because the span of two signed 64-bit values can overflow a
  // signed one. Weights from -3 to 5 span 8, which takes 4 bits.
  const int weight_bits = std::bit_width(static_cast<std::uint64_t>(heaviest) - static_cast<std::uint64_t>(lightest));
  const int name_bits = std::bit_width(static_cast<std::uint32_t>(largest_name));
  // The key holds one weight and two name ranks. When they need more than 64 bits, the caller
  // falls back to comparing.
  if (weight_bits + 2 * name_bits > 64) return std::nullopt;

  struct Keyed {
    std::uint64_t key;
    int edge;
  };
  std::vector<Keyed> keyed(m), other(m);
  for (std::size_t e = 0; e < m; ++e) {
    const Graph::Edge& edge = graph.edge(static_cast<int>(e));
    const auto a = static_cast<std::uint64_t>(name_rank[static_cast<std::size_t>(edge.from)]);
    const auto b = static_cast<std::uint64_t>(name_rank[static_cast<std::size_t>(edge.to)]);
    // Measured from the lightest, weights are never negative, so unsigned order is weight order.
    // With lightest -3 and 2 name bits, an edge of weight 2 between ranks 2 and 1 has offset 5 and
    // key ((5 << 2 | 1) << 2) | 2 = 86.
    const std::uint64_t weight = static_cast<std::uint64_t>(numerators[e]) - static_cast<std::uint64_t>(lightest);
    // Shifts in two steps: a key of no weight bits and no name bits shifts by 0 only.
    keyed[e] = {(((weight << name_bits) | std::min(a, b)) << name_bits) | std::max(a, b), static_cast<int>(e)};
  }
  constexpr int digit_bits = 11;
  constexpr std::size_t digits = std::size_t{1} << digit_bits;
  std::vector<std::size_t> count(digits);
  // Goes from the lowest digit to the highest; each pass keeps the order of equal digits, so
  // earlier passes decide ties in later ones. A key of 23 bits takes three passes, at shifts 0, 11
  // and 22.
  for (int shift = 0; shift < weight_bits + 2 * name_bits; shift += digit_bits) {
    std::fill(count.begin(), count.end(), 0);
    for (const Keyed& k : keyed) ++count[(k.key >> shift) & (digits - 1)];
    if (std::find(count.begin(), count.end(), m) != count.end()) continue;  // one digit throughout: the order stands
    std::size_t place = 0;
    // Turns each count into the first place of its digit: counts 2, 0, 3 become 0, 2, 2.
    for (std::size_t& c : count) place += std::exchange(c, place);
    // Reading forward and advancing the place after each write keeps equal digits in their present
    // order, on which both the later passes and the tie-break by position depend.
    for (const Keyed& k : keyed) other[count[(k.key >> shift) & (digits - 1)]++] = k;
    // `keyed` holds the newest order after every pass, and `other` becomes scratch space for the
    // next.
    keyed.swap(other);
  }
  std::vector<int> edges;
  edges.reserve(m);
  for (const Keyed& k : keyed) edges.push_back(k.edge);
  return edges;
}

}  // namespace

std::vector<int> sorted_edges(const Graph::t& graph) {
  const std::vector<int> name_rank = name_ranks(graph);
  if (std::optional<std::vector<int>> sorted = sorted_by_whole_keys(graph, name_rank)) return std::move(*sorted);
  // The order of compare_edges, with each edge's key laid out beside it: the weight in compact
  // form and its ends' places among the names (equal names share one), so that a comparison
  // reads neither limbs nor names through pointers.
  struct Key {
    Exact::Compact weight;
    int first_name, second_name;
    int edge;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(graph.edge_count()));
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    const int a = name_rank[static_cast<std::size_t>(edge.from)], b = name_rank[static_cast<std::size_t>(edge.to)];
    keys.push_back({Exact::Compact::of(edge.weight), std::min(a, b), std::max(a, b), e});
  }
  // std::sort is not stable, so the edge position has to be compared explicitly as the last key.
  std::sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
    const int by_weight = compare(x.weight, y.weight);
    if (by_weight != 0) return by_weight < 0;
    if (x.first_name != y.first_name) return x.first_name < y.first_name;
    if (x.second_name != y.second_name) return x.second_name < y.second_name;
    return x.edge < y.edge;
  });
  std::vector<int> edges;
  edges.reserve(keys.size());
  for (const Key& key : keys) edges.push_back(key.edge);
  return edges;
}

Result result(const Graph::t& graph, Kind kind, std::optional<std::string> start_id, std::vector<int> selected) {
  // The forest is rebuilt from the selected edges alone, independently of whatever structure the
  // algorithm used to choose them.
  Disjoint_set::t forest(graph.vertex_count());
  std::vector<Exact::Compact> weights;
  weights.reserve(selected.size());
  for (int e : selected) {
    // unite fails when both ends are already joined, so a cycle, a self-loop or an edge selected
    // twice throws instead of giving a wrong total.
    if (!forest.unite(graph.edge(e).from, graph.edge(e).to)) throw Failure("MST selected-edge cycle invariant violated");
    weights.push_back(Exact::Compact::of(graph.edge(e).weight));
  }
  Exact::t total = sum(weights);
  std::vector<Component> components;
  // Indexed by a tree's root, with -1 for a tree that has no component yet. The lookup is used
  // only after all the unions, when the roots no longer change.
  std::vector<int> component_of_root(static_cast<std::size_t>(graph.vertex_count()), -1);
  auto component_of = [&](int v) -> int& { return component_of_root[static_cast<std::size_t>(forest.find(v))]; };
  // A component is opened at its first vertex in vertex order, which fixes the order of the
  // components. With vertices 0 to 3 in that order and one selected edge joining 1 and 3, they are
  // {0}, {1, 3} and {2}; an isolated vertex forms a component without edges.
  for (int v : graph.vertex_order()) {
    int& slot = component_of(v);
    if (slot < 0) {
      slot = static_cast<int>(components.size());
      components.emplace_back();
    }
    components[static_cast<std::size_t>(slot)].vertices.push_back(v);
  }
  // Either end would do, since a selected edge has both ends in the same tree.
  for (int e : selected) components[static_cast<std::size_t>(component_of(graph.edge(e).from))].edges.push_back(e);
  return {kind, std::move(start_id), std::move(selected), std::move(total), std::move(components)};
}

namespace {

// One event as its JSON object, to a handler: the compact writer, or a document being built.
template <class Handler>
void write_event(Handler& handler, const Graph::t& graph, const Event_t& event) {
  using Json::Sax::object;
  const auto vertex_event = [&](const char* kind, int v) { object(handler, "kind", kind, "vertexId", graph.vertex_id(v)); };
  const auto edge_event = [&](const char* kind, int e) { object(handler, "kind", kind, "edgeId", graph.edge_id(e)); };
  // std::visit needs a handler for every alternative, so a new event type does not compile until
  // it is given its JSON form here.
  std::visit(Overloaded{
                 [&](const Event::Start_component& e) { vertex_event("start-component", e.vertex); },
                 [&](const Event::Visit_vertex& e) { vertex_event("visit-vertex", e.vertex); },
                 [&](const Event::Candidate_edge& e) {
                   // Both ends are written because the edge's identifier alone does not tell from
                   // which side it was reached.
                   object(handler, "kind", "candidate-edge", "edgeId", graph.edge_id(e.edge), "fromId", graph.vertex_id(e.from), "toId",
                          graph.vertex_id(e.to));
                 },
                 [&](const Event::Consider_edge& e) { edge_event("consider-edge", e.edge); },
                 [&](const Event::Accept_edge& e) { edge_event("accept-edge", e.edge); },
                 [&](const Event::Reject_edge& e) { object(handler, "kind", "reject-edge", "edgeId", graph.edge_id(e.edge), "reason", e.reason); },
                 [&](const Event::Finish_component& e) { vertex_event("finish-component", e.vertex); },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

// The total is written as text by Exact::to_string, not as a JSON number.
Json::Value result_json(const Graph::t& graph, const Result& r, Json::Allocator& allocator) {
  return Json::Object(allocator)
      .add("algorithm", r.kind == Kind::prim ? "prim" : "kruskal")
      .add("startId", r.start_id)
      .add("selectedEdgeIds", Path::edge_ids_json(graph, r.selected, allocator))
      .add("totalWeight", Exact::to_string(r.total_weight))
      .add("componentCount", r.components.size())
      .add("components", Json::array_of(r.components, allocator,
                                        [&](const Component& c) {
                                          return Json::Object(allocator)
                                              .add("vertexIds", Path::vertex_ids_json(graph, c.vertices, allocator))
                                              .add("edgeIds", Path::edge_ids_json(graph, c.edges, allocator))
                                              .take();
                                        }))
      .take();
}

Json::Value input_json(const Algorithm_run::Graph_input<Parameters>& input, Json::Allocator& allocator) {
  return Algorithm_run::graph_input_to_json(
      [&](const Parameters& p) {
        Json::Object object(allocator);
        // The key is left out altogether when there is no start, as in a Kruskal run.
        if (p.start_id) object.add("startId", *p.start_id);
        return object.take();
      },
      input, allocator);
}

}  // namespace

std::string trace_refusal(Kind kind) {
  return std::string(kind == Kind::prim ? "Prim" : "Kruskal") + " supports traces of at most " + Algorithm_run::max_trace_text;
}

Algorithm_run::Streamed stream(const Graph::t& graph, Kind kind, const std::optional<std::string>& start_id,
                               std::function<std::vector<int>(const Algorithm_run::Emit<Event_t>&)> compute, Json::Allocator& allocator,
                               std::uint64_t limit) {
  return Algorithm_run::stream<Event_t>(
      kind == Kind::prim ? "mst.prim" : "mst.kruskal", trace_refusal(kind), limit,
      [&graph, kind, start_id, compute](const Algorithm_run::Emit<Event_t>& emit) {
        // compute emits its events first; the forest check and the grouping follow once it has
        // returned the selected edges.
        return result(graph, kind, start_id, compute(emit));
      },
      [&graph](Json::Writer& writer, const Event_t& event) { write_event(writer, graph, event); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&]() { return input_json(Algorithm_run::Graph_input<Parameters>{&graph, {start_id}}, allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  // The run holds only a pointer to its graph, which must therefore still exist when the run is
  // converted.
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Parameters>& input) { return input_json(input, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&](const Event_t& e) { return Json::build(allocator, [&](Json::Document& document) { write_event(document, graph, e); }); }, run,
      allocator);
}

}  // namespace Vannic::Mst
