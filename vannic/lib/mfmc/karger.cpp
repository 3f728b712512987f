#include "mfmc/karger.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "disjoint_set.hpp"
#include "errors.hpp"
#include "overloaded.hpp"
#include "path.hpp"

namespace Vannic::Karger {

unsigned Random_stream::byte() {
  if (position_ == length_) {
    const std::string message = seed_ + '\0' + std::to_string(counter_);
    unsigned int size = 0;
    if (EVP_Digest(message.data(), message.size(), block_.data(), &size, EVP_md5(), nullptr) != 1 || size != block_.size()) {
      throw Failure("MD5 digest failed");
    }
    ++counter_;
    length_ = size;
    position_ = 0;
  }
  return block_[position_++];
}

mpz_class Random_stream::below(const mpz_class& bound) {
  if (bound <= 0) throw Invalid_argument("random bound must be positive");
  if (bound == 1) return 0;
  const mpz_class top = bound - 1;
  const std::size_t bits = mpz_sizeinbase(top.get_mpz_t(), 2);
  const std::size_t bytes = (bits + 7) / 8;
  std::vector<unsigned char> buffer(bytes);
  mpz_class candidate;
  do {
    for (auto& b : buffer) b = static_cast<unsigned char>(byte());
    mpz_import(candidate.get_mpz_t(), bytes, 1, 1, 1, 0, buffer.data());
    mpz_fdiv_r_2exp(candidate.get_mpz_t(), candidate.get_mpz_t(), bits);
  } while (candidate >= bound);
  return candidate;
}

namespace {

constexpr std::string_view algorithm = "cut.karger";

// What the checks leave for the attempts.
struct Setup {
  std::vector<int> self_loops;  // edge order
  std::vector<int> edges;       // the edges that are no loops, edge order: the first active list
  mpz_class scale = 1;          // the least common multiple of their weights' denominators
};

Setup checked(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count) {
  if (graph.directed()) throw Invalid_argument("Karger requires an undirected graph");
  const int n = graph.vertex_count();
  if (n < 2) throw Invalid_argument("Karger requires at least two vertices");
  if (seed.empty()) throw Invalid_argument("Karger seed must be a nonempty string");
  if (attempt_count <= 0) throw Invalid_argument("Karger attemptCount must be positive");
  Disjoint_set::t connected(n);
  Setup setup;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.weight <= 0) throw Invalid_argument("Karger requires strictly positive edge weights");
    if (edge.from == edge.to) {
      setup.self_loops.push_back(e);
      continue;
    }
    setup.edges.push_back(e);
    connected.unite(edge.from, edge.to);
    if (objective == Objective::edge_weight) mpz_lcm(setup.scale.get_mpz_t(), setup.scale.get_mpz_t(), edge.weight.get_den_mpz_t());
  }
  for (int v = 1; v < n; ++v) {
    if (connected.find(0) != connected.find(v)) throw Invalid_argument("Karger requires a connected graph");
  }
  return setup;
}

// The tickets of the active edges, by their place in the first active list (a removed edge
// holds none), as a Fenwick tree: the edge a draw r selects, the first whose tickets together
// with those of the active edges before it pass r, is found in a logarithmic number of steps,
// and so is an edge's removal. `Ticket` is a machine word when every sum fits one.
template <class Ticket>
class Tickets {
 public:
  explicit Tickets(std::vector<Ticket> tickets) : ticket_(std::move(tickets)), tree_(ticket_.size() + 1) {
    while (top_ * 2 <= ticket_.size()) top_ *= 2;
  }
  // Every edge active again.
  void reset() {
    total_ = 0;
    for (std::size_t i = 1; i < tree_.size(); ++i) tree_[i] = ticket_[i - 1];
    for (std::size_t i = 1; i < tree_.size(); ++i) {
      total_ += ticket_[i - 1];
      if (const std::size_t up = i + (i & -i); up < tree_.size()) tree_[up] += tree_[i];
    }
  }
  const Ticket& total() const { return total_; }
  void remove(std::size_t place) {
    const Ticket& ticket = ticket_[place];
    total_ -= ticket;
    for (std::size_t i = place + 1; i < tree_.size(); i += i & -i) tree_[i] -= ticket;
  }
  // The place whose tickets hold r: those of the active edges before it sum to at most r, and
  // with its own to more. `ticket_.size()` when r is not below the total.
  std::size_t find(Ticket r) const {
    std::size_t place = 0;
    for (std::size_t step = top_; step > 0; step /= 2) {
      if (place + step < tree_.size() && tree_[place + step] <= r) {
        place += step;
        r -= tree_[place];
      }
    }
    return place;
  }

 private:
  std::vector<Ticket> ticket_;
  std::vector<Ticket> tree_;  // 1-based
  std::size_t top_ = 1;       // the largest power of two within the places
  Ticket total_ = 0;
};

template <class Ticket>
Ticket draw(Random_stream& stream, const Ticket& total) {
  if constexpr (std::is_same_v<Ticket, mpz_class>) {
    return stream.below(total);
  } else {
    static_assert(sizeof(unsigned long) == sizeof(Ticket));
    return mpz_class(stream.below(mpz_class(static_cast<unsigned long>(total)))).get_ui();
  }
}

// The attempts, each from its own fresh contraction. A super-vertex keeps its members in vertex
// order and the places of its edges (some of them removed already); two merge by relabelling
// the one with fewer members and by scanning the shorter edge list for the edges between them,
// so an attempt costs about what its events take to write.
template <class Ticket>
Result attempts(const Graph::t& graph, const Setup& setup, Objective objective, const std::string& seed, std::int64_t attempt_count,
                std::vector<Ticket> ticket_values, const Algorithm_run::Emit<Event_t>& emit) {
  const int n = graph.vertex_count();
  const auto at = [](auto& array, int i) -> decltype(auto) { return array[static_cast<std::size_t>(i)]; };
  const std::vector<int>& edges = setup.edges;
  std::vector<int> rank(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) at(rank, graph.vertex_order()[static_cast<std::size_t>(i)]) = i;
  auto by_rank = [&](int a, int b) { return at(rank, a) < at(rank, b); };
  Tickets<Ticket> tickets(std::move(ticket_values));
  Random_stream stream(seed);
  std::vector<int> owner(static_cast<std::size_t>(n));
  std::vector<std::vector<int>> members(static_cast<std::size_t>(n)), incident(static_cast<std::size_t>(n));
  std::vector<char> active(edges.size());
  std::vector<bool> side(static_cast<std::size_t>(n));
  std::vector<int> kept, places;
  std::optional<Result> best;
  const int first_vertex = graph.vertex_order().front();
  for (std::int64_t attempt = 0; attempt < attempt_count; ++attempt) {
    for (int v = 0; v < n; ++v) {
      at(owner, v) = v;
      at(members, v).assign(1, v);
      at(incident, v).clear();
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
      active[i] = true;
      at(incident, graph.edge(edges[i]).from).push_back(static_cast<int>(i));
      at(incident, graph.edge(edges[i]).to).push_back(static_cast<int>(i));
    }
    tickets.reset();
    emit(Event::Start_attempt{attempt});
    for (int contraction = 0; contraction < n - 2; ++contraction) {
      const std::size_t selected = tickets.find(draw(stream, tickets.total()));
      if (selected >= edges.size() || !active[selected]) throw Failure("Karger active-ticket invariant");
      const Graph::Edge& edge = graph.edge(edges[selected]);
      const int a = at(owner, edge.from), b = at(owner, edge.to);
      Event::Contract event{attempt, edges[selected], at(members, a), at(members, b), {}, {}};
      // The edges between the two stop being active; each lies in both lists.
      const bool a_shorter = at(incident, a).size() <= at(incident, b).size();
      const int scanned = a_shorter ? a : b, other = a_shorter ? b : a;
      kept.clear();
      places.clear();
      for (int place : at(incident, scanned)) {
        if (!active[static_cast<std::size_t>(place)]) continue;
        const Graph::Edge& x = graph.edge(at(edges, place));
        if (at(owner, x.from) == other || at(owner, x.to) == other) {
          active[static_cast<std::size_t>(place)] = false;
          tickets.remove(static_cast<std::size_t>(place));
          places.push_back(place);
        } else {
          kept.push_back(place);
        }
      }
      at(incident, scanned).swap(kept);
      std::sort(places.begin(), places.end());
      for (int place : places) event.removed.push_back(at(edges, place));

      const bool a_smaller = at(members, a).size() <= at(members, b).size();
      const int small = a_smaller ? a : b, large = a_smaller ? b : a;
      std::merge(at(members, a).begin(), at(members, a).end(), at(members, b).begin(), at(members, b).end(), std::back_inserter(event.merged),
                 by_rank);
      for (int v : at(members, small)) at(owner, v) = large;
      at(members, large) = event.merged;
      at(members, small).clear();
      if (at(incident, small).size() > at(incident, large).size()) at(incident, small).swap(at(incident, large));
      at(incident, large).insert(at(incident, large).end(), at(incident, small).begin(), at(incident, small).end());
      at(incident, small).clear();
      emit(std::move(event));
    }
    const int first_owner = at(owner, first_vertex);
    for (int v = 0; v < n; ++v) side[static_cast<std::size_t>(v)] = at(owner, v) == first_owner;
    std::vector<int> crossing;
    Exact::t value = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (!active[i]) continue;
      crossing.push_back(edges[i]);
      value += objective == Objective::edge_count ? Exact::t(1) : graph.edge(edges[i]).weight;
    }
    Cut::t cut = Cut::of_side(graph, side, std::move(value), std::move(crossing));
    const bool improves = !best || cut.value < best->cut.value;
    if (improves) best = Result{cut, attempt};
    emit(Event::Finish_attempt{attempt, std::move(cut)});
  }
  emit(Event::Stop{});
  return std::move(*best);
}

// Tickets per edge that is no loop: one each by count; by weight p/q, p × (scale / q) over the
// least common multiple of the denominators. The attempts count them in machine words when
// their sum fits one.
Result compute(const Graph::t& graph, const Setup& setup, Objective objective, const std::string& seed, std::int64_t attempt_count,
               const Algorithm_run::Emit<Event_t>& emit) {
  std::vector<mpz_class> tickets;
  mpz_class sum = 0;
  for (int e : setup.edges) {
    const Exact::t& weight = graph.edge(e).weight;
    tickets.push_back(objective == Objective::edge_count ? mpz_class(1) : mpz_class(weight.get_num() * (setup.scale / weight.get_den())));
    sum += tickets.back();
  }
  if (mpz_sizeinbase(sum.get_mpz_t(), 2) < 63) {
    std::vector<std::uint64_t> words;
    for (const mpz_class& t : tickets) words.push_back(t.get_ui());
    return attempts(graph, setup, objective, seed, attempt_count, std::move(words), emit);
  }
  return attempts(graph, setup, objective, seed, attempt_count, std::move(tickets), emit);
}

template <class Handler>
void write_event(Handler& handler, const Graph::t& graph, const std::vector<int>& self_loops, const Event_t& event) {
  using Json::Sax::object;
  auto vertices = [&](const std::vector<int>& v) { return [&handler, &graph, &v] { Path::write_vertex_ids(handler, graph, v); }; };
  auto edges = [&](const std::vector<int>& e) { return [&handler, &graph, &e] { Path::write_edge_ids(handler, graph, e); }; };
  std::visit(Overloaded{
                 [&](const Event::Start_attempt& e) {
                   object(handler, "kind", "start-attempt", "attemptIndex", e.attempt, "removedSelfLoopEdgeIds", edges(self_loops));
                 },
                 [&](const Event::Contract& e) {
                   object(handler, "kind", "contract", "attemptIndex", e.attempt, "selectedEdgeId", graph.edge_id(e.selected), "firstVertexIds",
                          vertices(e.first), "secondVertexIds", vertices(e.second), "mergedVertexIds", vertices(e.merged),
                          "removedSelfLoopEdgeIds", edges(e.removed));
                 },
                 [&](const Event::Finish_attempt& e) {
                   object(handler, "kind", "finish-attempt", "attemptIndex", e.attempt, "cut", [&] { Cut::write(handler, graph, e.cut); });
                 },
                 [&](const Event::Stop&) { object(handler, "kind", "stop"); },
             },
             event);
}

Json::Value result_json(const Graph::t& graph, const Result& r, Json::Allocator& allocator) {
  return Json::Object(allocator).add("cut", Cut::to_json(graph, r.cut, allocator)).add("winningAttemptIndex", r.winning_attempt).take();
}

Json::Value input_json(const Graph::t& graph, const Parameters& parameters, Json::Allocator& allocator) {
  return Algorithm_run::graph_input_to_json(
      [&](const Parameters& p) {
        return Json::Object(allocator)
            .add("objective", p.objective == Objective::edge_count ? "edge-count" : "edge-weight")
            .add("seed", p.seed)
            .add("attemptCount", p.attempt_count)
            .take();
      },
      Algorithm_run::Graph_input<Parameters>{&graph, parameters}, allocator);
}

// Each event's text without its identifiers and numbers, and with the comma after it: the least
// it can take.
constexpr std::string_view start_text = R"({"kind":"start-attempt","attemptIndex":,"removedSelfLoopEdgeIds":[]},)";
constexpr std::string_view contract_text =
    R"({"kind":"contract","attemptIndex":,"selectedEdgeId":"","firstVertexIds":[],"secondVertexIds":[],"mergedVertexIds":[],)"
    R"("removedSelfLoopEdgeIds":[]},)";
constexpr std::string_view finish_text =
    R"({"kind":"finish-attempt","attemptIndex":,"cut":{"firstVertexIds":[],"secondVertexIds":[],"edgeIds":[],"value":""}},)";
constexpr std::string_view stop_text = R"([{"kind":"stop"}])";

}  // namespace

std::string trace_refusal() { return std::string("Karger supports traces of at most ") + Algorithm_run::max_trace_text; }

std::uint64_t least_trace_bytes(const Graph::t& graph, std::int64_t attempt_count) {
  using Wide = unsigned __int128;
  const int n = graph.vertex_count();
  if (n < 2 || attempt_count <= 0) return stop_text.size();
  Wide vertex_bytes = 0, loop_bytes = 0, edge_bytes = 0;
  std::size_t shortest_vertex = graph.vertex_id(0).size(), shortest_edge = 0;
  for (int v = 0; v < n; ++v) {
    vertex_bytes += graph.vertex_id(v).size() + 2;
    shortest_vertex = std::min(shortest_vertex, graph.vertex_id(v).size());
  }
  for (int e = 0; e < graph.edge_count(); ++e) {
    const std::size_t size = graph.edge_id(e).size();
    if (graph.edge(e).from == graph.edge(e).to) {
      loop_bytes += size + 2;
    } else {
      edge_bytes += size + 2;
      shortest_edge = e == 0 || size < shortest_edge ? size : shortest_edge;
    }
  }
  // An attempt: its start lists the loops; each of its n − 2 contractions names an edge and at
  // least four vertices (each side and the two merged); every other edge is removed by one of
  // them or crosses the cut, which lists every vertex.
  const Wide contract = contract_text.size() + 1 + shortest_edge + 2 + 4 * (shortest_vertex + 2);
  const Wide attempt = start_text.size() + 1 + loop_bytes + static_cast<Wide>(n - 2) * contract + edge_bytes + finish_text.size() + 2 + vertex_bytes;
  const Wide bytes = static_cast<Wide>(attempt_count) * attempt + stop_text.size();
  return bytes > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

Run run(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count) {
  Setup setup = checked(graph, objective, seed, attempt_count);
  std::vector<Event_t> trace;
  Result result = compute(graph, setup, objective, seed, attempt_count, [&](Event_t&& event) { trace.push_back(std::move(event)); });
  return Run{Algorithm_run::make(algorithm, Algorithm_run::Graph_input<Parameters>{&graph, {objective, seed, attempt_count}}, std::move(result),
                                 std::move(trace)),
             std::move(setup.self_loops)};
}

Algorithm_run::Streamed stream(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count,
                               Json::Allocator& allocator, std::uint64_t limit) {
  Setup setup = checked(graph, objective, seed, attempt_count);
  if (least_trace_bytes(graph, attempt_count) > limit) throw Invalid_argument(trace_refusal());
  const std::vector<int> self_loops = setup.self_loops;
  return Algorithm_run::stream<Event_t>(
      algorithm, trace_refusal(), limit,
      [&graph, setup = std::move(setup), objective, seed, attempt_count](const Algorithm_run::Emit<Event_t>& emit) {
        return compute(graph, setup, objective, seed, attempt_count, emit);
      },
      [&graph, self_loops](Json::Writer& writer, const Event_t& event) { write_event(writer, graph, self_loops, event); },
      [&](const Result& result) { return result_json(graph, result, allocator); },
      [&]() { return input_json(graph, {objective, seed, attempt_count}, allocator); });
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  return Algorithm_run::to_json(
      [&](const Algorithm_run::Graph_input<Parameters>& input) { return input_json(graph, input.parameters, allocator); },
      [&](const Result& r) { return result_json(graph, r, allocator); },
      [&](const Event_t& e) {
        return Json::build(allocator, [&](Json::Document& document) { write_event(document, graph, run.self_loops, e); });
      },
      run, allocator);
}

}  // namespace Vannic::Karger
