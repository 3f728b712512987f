#pragma once
// A chain's input exactly as the request's graph argument described it, before any check
// that it is a Markov chain. `Validated_chain::create` is the one place that interprets it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chain/state_id.hpp"
#include "foundation/exact_rational.hpp"

namespace Raw_graph {

// The graph argument's mode: "directed", "undirected" or any other text.
struct mode {
  enum class kind { directed, undirected, other };
  kind which = kind::other;
  std::string text;  // the text of an `other` mode

  static mode directed() { return {kind::directed, {}}; }
  static mode undirected() { return {kind::undirected, {}}; }
  static mode other(std::string text) { return {kind::other, std::move(text)}; }
  bool operator==(const mode&) const = default;
};

struct node {
  State_id::t id;
  std::optional<std::string> name;
  bool uniform = false;
};

struct edge {
  std::optional<std::string> id;
  State_id::t from;
  State_id::t to;
  std::string weight;  // the argument's weight text, "0" when it had none
  Exact_rational::t probability;
};

// The graph holds its nodes as records and its edges compactly, as they are handed out again:
// each end as the position of the first node of its id (or of an id no node has), each weight
// text and probability as the position of that value among the graph's distinct ones, and the
// edges' own ids in one text. A large chain's edges then cost a few words each, not the five
// strings and the rational of a record.
class t {
 public:
  t(std::vector<node> nodes, std::vector<edge> edges, Raw_graph::mode mode);
  const std::vector<node>& node_list() const { return nodes_; }
  std::size_t edge_count() const { return edges_.size(); }
  // The record of edge k, made afresh.
  edge edge_at(std::size_t k) const;
  // Every edge's record, made afresh.
  std::vector<edge> edge_list() const;
  // Edge k's parts as the graph holds them, for a reader of many edges that makes no records:
  // its id (nothing when it has none), the position of each end's node (the node count or
  // more for an id no node has), its probability and that value's position among the graph's
  // distinct probabilities.
  std::optional<std::string_view> id_of(std::size_t k) const;
  std::uint32_t from_position(std::size_t k) const { return edges_[k].from; }
  std::uint32_t to_position(std::size_t k) const { return edges_[k].to; }
  const Exact_rational::t& probability_of(std::size_t k) const { return probabilities_[edges_[k].probability]; }
  std::uint32_t probability_position(std::size_t k) const { return edges_[k].probability; }
  const std::vector<Exact_rational::t>& distinct_probabilities() const { return probabilities_; }
  const Raw_graph::mode& graph_mode() const { return mode_; }

 private:
  friend class builder;
  struct stored_edge {
    std::uint32_t from, to;  // below the node count: that node's id; else extra_ends_[end − nodes]
    std::uint32_t weight, probability;
  };
  t(std::vector<node> nodes, Raw_graph::mode mode) : nodes_(std::move(nodes)), mode_(std::move(mode)) {}
  const State_id::t& end(std::uint32_t position) const;

  std::vector<stored_edge> edges_;
  std::vector<node> nodes_;
  std::vector<State_id::t> extra_ends_;
  std::vector<std::string> weights_;
  std::vector<Exact_rational::t> probabilities_;
  std::string id_text_;                  // the edges' ids one after another
  // Where edge k's id ends in id_text_ (it starts where k − 1's ends); empty while no edge has an id.
  std::vector<std::uint64_t> id_ends_;
  std::vector<bool> has_id_;
  Raw_graph::mode mode_;
};

// A raw graph made edge by edge, for a reader that has found each edge's ends among the nodes
// and so never makes the edge's record.
class builder {
 public:
  // Room is made for `edges` edges at once.
  builder(std::vector<node> nodes, mode m, std::size_t edges = 0);
  // An edge between the nodes at positions `from` and `to`.
  void add(const std::optional<std::string_view>& id, std::size_t from, std::size_t to, std::string_view weight,
           const Exact_rational::t& probability);
  // The same for a reader that numbers the distinct weight texts it meets (`weight_key`, the same
  // number for the same text and probability): the text is then not looked up again.
  void add(const std::optional<std::string_view>& id, std::size_t from, std::size_t to, std::size_t weight_key,
           std::string_view weight, const Exact_rational::t& probability);
  // An edge whose ends are named by their ids.
  void add(const edge& e);
  t finish() &&;

 private:
  struct rational_hash {
    std::size_t operator()(const Exact_rational::t& q) const;
  };
  std::uint32_t end_of(const State_id::t& id);
  void store(const std::optional<std::string_view>& id, std::uint32_t from, std::uint32_t to, std::string_view weight,
             const Exact_rational::t& probability);
  // The positions of the weight text and of its probability among the graph's distinct ones.
  std::pair<std::uint32_t, std::uint32_t> positions(std::string_view weight, const Exact_rational::t& probability);
  void store_edge(const std::optional<std::string_view>& id, std::uint32_t from, std::uint32_t to,
                  std::pair<std::uint32_t, std::uint32_t> positions);

  t graph_;
  std::unordered_map<std::string, std::uint32_t> end_positions_;  // made at the first edge named by ids
  std::unordered_map<std::string, std::uint32_t> weight_positions_;
  std::unordered_map<Exact_rational::t, std::uint32_t, rational_hash> probability_positions_;
  std::vector<std::uint32_t> last_probability_of_weight_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed_;  // a weight key's (weight, probability)
};

inline t create(std::vector<node> nodes, std::vector<edge> edges, mode m) {
  return t(std::move(nodes), std::move(edges), std::move(m));
}
// Fresh copies: nothing a caller does to them reaches the graph.
inline std::vector<node> nodes(const t& g) { return g.node_list(); }
inline std::vector<edge> edges(const t& g) { return g.edge_list(); }
inline const mode& mode_of(const t& g) { return g.graph_mode(); }

}  // namespace Raw_graph
