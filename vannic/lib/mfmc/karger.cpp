#include "mfmc/karger.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <string>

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

// Tickets per edge: one each by count; by weight p/q, p × (scale / q) over the least common
// multiple of the denominators; none for a self-loop.
std::vector<mpz_class> tickets(const Graph::t& graph, Objective objective, const mpz_class& scale) {
  std::vector<mpz_class> result(static_cast<std::size_t>(graph.edge_count()));
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.from == edge.to) continue;
    result[static_cast<std::size_t>(e)] =
        objective == Objective::edge_count ? mpz_class(1) : mpz_class(edge.weight.get_num() * (scale / edge.weight.get_den()));
  }
  return result;
}

// Refuses a request whose attempts together would cost more than `max_work`.
void check_work(const Graph::t& graph, Objective objective, const mpz_class& scale, std::int64_t attempt_count) {
  std::uint64_t words = 1;
  if (objective == Objective::edge_weight) {
    std::size_t numerator_bits = 0;
    for (int e = 0; e < graph.edge_count(); ++e) {
      numerator_bits = std::max(numerator_bits, mpz_sizeinbase(graph.edge(e).weight.get_num_mpz_t(), 2));
    }
    words = (numerator_bits + mpz_sizeinbase(scale.get_mpz_t(), 2) + 64 + 63) / 64;
  }
  const auto n = static_cast<std::uint64_t>(graph.vertex_count()), m = static_cast<std::uint64_t>(graph.edge_count());
  std::uint64_t per_attempt = 0, edge_work = 0;
  if (__builtin_mul_overflow(m, words, &edge_work) || __builtin_add_overflow(edge_work, n, &edge_work) ||
      __builtin_mul_overflow(edge_work, n, &per_attempt) || per_attempt > max_work) {
    throw Invalid_argument("Karger graph is too large for one attempt");
  }
  const auto allowed = std::min<std::int64_t>(max_attempts, static_cast<std::int64_t>(max_work / per_attempt));
  if (attempt_count > allowed) {
    throw Invalid_argument("Karger attemptCount must be at most " + std::to_string(allowed) + " for this graph");
  }
}

}  // namespace

Run run(const Graph::t& graph, Objective objective, const std::string& seed, std::int64_t attempt_count) {
  if (graph.directed()) throw Invalid_argument("Karger requires an undirected graph");
  const int n = graph.vertex_count();
  if (n < 2) throw Invalid_argument("Karger requires at least two vertices");
  if (seed.empty()) throw Invalid_argument("Karger seed must be a nonempty string");
  if (attempt_count <= 0) throw Invalid_argument("Karger attemptCount must be positive");
  Disjoint_set::t connected(n);
  std::vector<int> self_loops, edges;
  mpz_class scale = 1;
  for (int e = 0; e < graph.edge_count(); ++e) {
    const Graph::Edge& edge = graph.edge(e);
    if (edge.weight <= 0) throw Invalid_argument("Karger requires strictly positive edge weights");
    if (edge.from == edge.to) {
      self_loops.push_back(e);
      continue;
    }
    edges.push_back(e);
    connected.unite(edge.from, edge.to);
    if (objective == Objective::edge_weight) mpz_lcm(scale.get_mpz_t(), scale.get_mpz_t(), edge.weight.get_den_mpz_t());
  }
  for (int v = 1; v < n; ++v) {
    if (connected.find(0) != connected.find(v)) throw Invalid_argument("Karger requires a connected graph");
  }
  check_work(graph, objective, scale, attempt_count);

  const std::vector<mpz_class> ticket = tickets(graph, objective, scale);
  auto tickets_of = [&](int e) -> const mpz_class& { return ticket[static_cast<std::size_t>(e)]; };
  Random_stream stream(seed);
  std::vector<Event_t> trace;
  std::optional<Result> best;
  const int first_vertex = graph.vertex_order().front();
  for (std::int64_t attempt = 0; attempt < attempt_count; ++attempt) {
    Disjoint_set::t groups(n);
    auto members = [&](int v) {
      const int root = groups.find(v);
      std::vector<int> out;
      for (int u : graph.vertex_order()) {
        if (groups.find(u) == root) out.push_back(u);
      }
      return out;
    };
    std::vector<int> active = edges;
    trace.push_back(Event::Start_attempt{attempt});
    for (int contraction = 0; contraction < n - 2; ++contraction) {
      mpz_class total = 0;
      for (int e : active) total += tickets_of(e);
      mpz_class r = stream.below(total);
      std::optional<int> selected;
      for (int e : active) {
        if (r < tickets_of(e)) {
          selected = e;
          break;
        }
        r -= tickets_of(e);
      }
      if (!selected) throw Failure("Karger active-ticket invariant");
      const Graph::Edge& edge = graph.edge(*selected);
      Event::Contract event{attempt, *selected, members(edge.from), members(edge.to), {}, {}};
      groups.unite(edge.from, edge.to);
      std::vector<int> still_active;
      for (int e : active) {
        (groups.find(graph.edge(e).from) != groups.find(graph.edge(e).to) ? still_active : event.removed).push_back(e);
      }
      active = std::move(still_active);
      event.merged = members(edge.from);
      trace.push_back(std::move(event));
    }
    std::vector<bool> side(static_cast<std::size_t>(n));
    const int first_root = groups.find(first_vertex);
    for (int v = 0; v < n; ++v) side[static_cast<std::size_t>(v)] = groups.find(v) == first_root;
    Exact::t value = 0;
    for (int e : active) value += objective == Objective::edge_count ? Exact::t(1) : graph.edge(e).weight;
    Cut::t cut = Cut::of_side(graph, side, std::move(value));
    trace.push_back(Event::Finish_attempt{attempt, cut});
    if (!best || cut.value < best->cut.value) best = Result{std::move(cut), attempt};
  }
  trace.push_back(Event::Stop{});
  return Run{Algorithm_run::make("cut.karger", Algorithm_run::Graph_input<Parameters>{&graph, {objective, seed, attempt_count}},
                                 std::move(*best), std::move(trace)),
             std::move(self_loops)};
}

Json::Value to_json(const Run& run, Json::Allocator& allocator) {
  const Graph::t& graph = *run.input.graph;
  auto cut_json = [&](const Cut::t& cut) { return Cut::to_json(graph, cut, allocator); };
  auto event_json = [&](const Event_t& event) {
    return std::visit(
        Overloaded{
            [&](const Event::Start_attempt& e) {
              return Json::Object(allocator)
                  .add("kind", "start-attempt")
                  .add("attemptIndex", e.attempt)
                  .add("removedSelfLoopEdgeIds", Path::edge_ids_json(graph, run.self_loops, allocator))
                  .take();
            },
            [&](const Event::Contract& e) {
              return Json::Object(allocator)
                  .add("kind", "contract")
                  .add("attemptIndex", e.attempt)
                  .add("selectedEdgeId", graph.edge_id(e.selected))
                  .add("firstVertexIds", Path::vertex_ids_json(graph, e.first, allocator))
                  .add("secondVertexIds", Path::vertex_ids_json(graph, e.second, allocator))
                  .add("mergedVertexIds", Path::vertex_ids_json(graph, e.merged, allocator))
                  .add("removedSelfLoopEdgeIds", Path::edge_ids_json(graph, e.removed, allocator))
                  .take();
            },
            [&](const Event::Finish_attempt& e) {
              return Json::Object(allocator).add("kind", "finish-attempt").add("attemptIndex", e.attempt).add("cut", cut_json(e.cut)).take();
            },
            [&](const Event::Stop&) { return Json::Object(allocator).add("kind", "stop").take(); },
        },
        event);
  };
  auto result_json = [&](const Result& r) {
    return Json::Object(allocator).add("cut", cut_json(r.cut)).add("winningAttemptIndex", r.winning_attempt).take();
  };
  auto input_json = [&](const Algorithm_run::Graph_input<Parameters>& input) {
    return Algorithm_run::graph_input_to_json(
        [&](const Parameters& p) {
          return Json::Object(allocator)
              .add("objective", p.objective == Objective::edge_count ? "edge-count" : "edge-weight")
              .add("seed", p.seed)
              .add("attemptCount", p.attempt_count)
              .take();
        },
        input, allocator);
  };
  return Algorithm_run::to_json(input_json, result_json, event_json, run, allocator);
}

}  // namespace Vannic::Karger
