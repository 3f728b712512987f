/*
 * Packs nodes and edges into shared tables and builds full edge records from them on request. Each
 * `add` of the builder turns an edge's two ends into positions, turns its weight text and
 * probability into positions through `positions`, and hands all four to `store_edge`, which
 * appends them to the graph. The lookup maps live in the builder and hold positions in the graph's
 * vectors, so those vectors only grow while edges are added. `finish` then moves the graph out and
 * leaves the maps behind.
 */
#include "chain/raw_graph.hpp"

#include <limits>
#include <stdexcept>

namespace Raw_graph {

// Runs the whole build inside the delegated call, so the members are filled by moving from a
// finished graph.
t::t(std::vector<node> nodes, std::vector<edge> edges, Raw_graph::mode mode)
    : t([&] {
        builder made(std::move(nodes), std::move(mode), edges.size());
        for (const edge& e : edges) made.add(e);
        return std::move(made).finish();
      }()) {}

const State_id::t& t::end(std::uint32_t position) const {
  // Positions run on from the nodes into the extra ids: with 3 nodes, position 4 is
  // `extra_ends_[1]`.
  return position < nodes_.size() ? nodes_[position].id : extra_ends_[position - nodes_.size()];
}

edge t::edge_at(std::size_t k) const {
  const stored_edge& e = edges_[k];
  std::optional<std::string> id;
  if (const auto text = id_of(k)) id.emplace(*text);
  return {std::move(id), end(e.from), end(e.to), weights_[e.weight], probabilities_[e.probability]};
}

std::optional<std::string_view> t::id_of(std::size_t k) const {
  // This test comes first because `id_ends_` may be empty while no edge has an id. It also tells a
  // missing id from an empty one, which both take no text.
  if (!has_id_[k]) return std::nullopt;
  const std::uint64_t start = k == 0 ? 0 : id_ends_[k - 1];
  return std::string_view(id_text_).substr(start, id_ends_[k] - start);
}

std::vector<edge> t::edge_list() const {
  std::vector<edge> out;
  out.reserve(edges_.size());
  for (std::size_t k = 0; k < edges_.size(); ++k) out.push_back(edge_at(k));
  return out;
}

builder::builder(std::vector<node> nodes, mode m, std::size_t edges) : graph_(std::move(nodes), std::move(m)) {
  // Positions are kept in 32 bits, so the node count is bounded before anything is narrowed.
  if (graph_.nodes_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many nodes");
  graph_.edges_.reserve(edges);
  graph_.has_id_.reserve(edges);
}

std::size_t builder::rational_hash::operator()(const Exact_rational::t& q) const {
  const std::size_t num = mpz_get_ui(q.num().get_mpz_t()), den = mpz_get_ui(q.den().get_mpz_t());
  // `mpz_get_ui` drops the sign, so the sign goes into the top bits; otherwise 1/2 and -1/2 would
  // hash alike.
  return (num * 0x9e3779b97f4a7c15ull) ^ den ^ (static_cast<std::size_t>(mpz_sgn(q.num().get_mpz_t()) + 1) << 62);
}

std::uint32_t builder::end_of(const State_id::t& id) {
  const auto& nodes = graph_.nodes_;
  if (end_positions_.empty()) {
    // `try_emplace` keeps the first entry, so an id shared by several nodes leads to the first of
    // them.
    for (std::size_t i = 0; i < nodes.size(); ++i) end_positions_.try_emplace(nodes[i].id.text(), static_cast<std::uint32_t>(i));
  }
  const auto [found, added] =
      end_positions_.try_emplace(id.text(), static_cast<std::uint32_t>(nodes.size() + graph_.extra_ends_.size()));
  // The position given above counts the extra ids before this push, so it is the slot the id takes
  // now.
  if (added) graph_.extra_ends_.push_back(id);
  return found->second;
}

void builder::add(const std::optional<std::string_view>& id, std::size_t from, std::size_t to,
                  std::string_view weight, const Exact_rational::t& probability) {
  // Checked at full width before the casts below, which could otherwise wrap a large index onto a
  // valid node.
  if (from >= graph_.nodes_.size() || to >= graph_.nodes_.size()) throw std::out_of_range("edge end outside the nodes");
  store(id, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), weight, probability);
}

void builder::add(const edge& e) {
  std::optional<std::string_view> id;
  if (e.id) id = *e.id;
  store(id, end_of(e.from), end_of(e.to), e.weight, e.probability);
}

void builder::add(const std::optional<std::string_view>& id, std::size_t from, std::size_t to, std::size_t weight_key,
                  std::string_view weight, const Exact_rational::t& probability) {
  if (from >= graph_.nodes_.size() || to >= graph_.nodes_.size()) throw std::out_of_range("edge end outside the nodes");
  constexpr auto unset = std::numeric_limits<std::uint32_t>::max();
  if (weight_key >= keyed_.size()) keyed_.resize(weight_key + 1, {unset, unset});
  auto& known = keyed_[weight_key];
  // Only the first edge with a key has its weight and probability read; later edges reuse the
  // stored pair whatever they pass. The table grows to the largest key, so keys should be small
  // and dense.
  if (known.first == unset) known = positions(weight, probability);
  store_edge(id, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to), known);
}

std::pair<std::uint32_t, std::uint32_t> builder::positions(std::string_view weight, const Exact_rational::t& probability) {
  t& g = graph_;
  const auto [w, new_weight] = weight_positions_.try_emplace(std::string(weight), static_cast<std::uint32_t>(g.weights_.size()));
  if (new_weight) {
    g.weights_.emplace_back(weight);
    // Kept the same length as `weights_`, with the maximum value meaning that no probability is
    // known yet.
    last_probability_of_weight_.push_back(std::numeric_limits<std::uint32_t>::max());
  }
  // A weight text nearly always means one probability: that is looked up first.
  std::uint32_t& last = last_probability_of_weight_[w->second];
  // The maximum is tested first because it is no index into `probabilities_`. Texts "0.5" and
  // "1/2" with probability 1/2 get two weight positions but share one probability position.
  if (last == std::numeric_limits<std::uint32_t>::max() || !(g.probabilities_[last] == probability)) {
    const auto [p, new_probability] =
        probability_positions_.try_emplace(probability, static_cast<std::uint32_t>(g.probabilities_.size()));
    if (new_probability) g.probabilities_.push_back(probability);
    last = p->second;
  }
  return {w->second, last};
}

void builder::store(const std::optional<std::string_view>& id, std::uint32_t from, std::uint32_t to,
                    std::string_view weight, const Exact_rational::t& probability) {
  store_edge(id, from, to, positions(weight, probability));
}

void builder::store_edge(const std::optional<std::string_view>& id, std::uint32_t from, std::uint32_t to,
                         std::pair<std::uint32_t, std::uint32_t> positions) {
  t& g = graph_;
  g.edges_.push_back({from, to, positions.first, positions.second});
  g.has_id_.push_back(id.has_value());
  if (!id) {
    // An edge without an id repeats the last end, so its own span is empty and the next id starts
    // in the right place. Edges with no id, "ab", no id and "c" give ends 0, 2, 2, 3.
    if (!g.id_ends_.empty()) g.id_ends_.push_back(g.id_text_.size());
    return;
  }
  // The first id: the edges before it end where nothing has begun.
  if (g.id_ends_.empty()) g.id_ends_.assign(g.edges_.size() - 1, 0);
  g.id_text_ += *id;
  g.id_ends_.push_back(g.id_text_.size());
}

// Callable on an expiring builder only, since the graph is moved out and the maps no longer match
// it.
t builder::finish() && { return std::move(graph_); }

}  // namespace Raw_graph
