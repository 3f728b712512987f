#pragma once
// A chain's input exactly as the request's graph argument described it, before any check
// that it is a Markov chain. `Validated_chain::create` is the one place that interprets it.

#include <optional>
#include <string>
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

class t {
 public:
  t(std::vector<node> nodes, std::vector<edge> edges, Raw_graph::mode mode)
      : edges_(std::move(edges)), nodes_(std::move(nodes)), mode_(std::move(mode)) {}
  const std::vector<node>& node_list() const { return nodes_; }
  const std::vector<edge>& edge_list() const { return edges_; }
  const Raw_graph::mode& graph_mode() const { return mode_; }

 private:
  std::vector<edge> edges_;
  std::vector<node> nodes_;
  Raw_graph::mode mode_;
};

inline t create(std::vector<node> nodes, std::vector<edge> edges, mode m) {
  return t(std::move(nodes), std::move(edges), std::move(m));
}
// Fresh copies: nothing a caller does to them reaches the graph.
inline std::vector<node> nodes(const t& g) { return g.node_list(); }
inline std::vector<edge> edges(const t& g) { return g.edge_list(); }
inline const mode& mode_of(const t& g) { return g.graph_mode(); }

}  // namespace Raw_graph
