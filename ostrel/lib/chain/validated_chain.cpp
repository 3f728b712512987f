#include "chain/validated_chain.hpp"

namespace Validated_chain {

namespace {

// The chain of a graph whose ids are unique (indexed in `index`) and whose summed edges make
// the stochastic `matrix`.
t assemble(Raw_graph::t raw, std::unordered_map<State_id::t, std::size_t> index, Exact_matrix::t matrix) {
  const std::size_t n = matrix.order();
  Topology::adjacency_lists adjacency(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& e : matrix.nonzeros(i)) adjacency[i].push_back(e.column);
  std::vector<State_id::t> ids;
  ids.reserve(n);
  for (const auto& node : raw.node_list()) ids.push_back(node.id);
  // The stochastic check hands back the matrix it was given.
  Exact_matrix::t stochastic = matrix;
  return t(fields{std::move(raw), std::move(ids), std::move(index), std::move(matrix), std::move(stochastic),
                  Topology::of_adjacency(adjacency)});
}

}  // namespace

Result::t<t> create(Raw_graph::t raw) {
  const auto& nodes = raw.node_list();
  std::size_t n = nodes.size();
  std::unordered_map<State_id::t, std::size_t> index(n);
  bool duplicate = false;
  for (std::size_t i = 0; i < n; ++i)
    if (!index.emplace(nodes[i].id, i).second) duplicate = true;
  if (duplicate) return Result::error(std::string("Validated chain state IDs must be unique."));

  std::vector<std::vector<Exact_matrix::term>> terms(n);
  bool invalid_edge = false;
  for (std::size_t k = 0; k < raw.edge_count(); ++k) {
    const Raw_graph::edge e = raw.edge_at(k);
    if (Exact_rational::sign(e.probability) < 0 || e.probability > Exact_rational::one())
      invalid_edge = true;
    auto from = index.find(e.from);
    auto to = index.find(e.to);
    if (from == index.end() || to == index.end()) {
      invalid_edge = true;
      continue;
    }
    terms[from->second].emplace_back(to->second, e.probability);
  }
  if (invalid_edge)
    return Result::error(std::string(
        "Validated chain edges must resolve to graph states with valid probability weights."));

  // Parallel edges add up; a zero sum is no entry and no successor.
  Exact_matrix::t matrix = Exact_matrix::sum_terms(std::move(terms));
  auto stochastic = Exact_matrix::validate_stochastic(matrix);
  if (!stochastic) return Result::error(stochastic.error());
  return assemble(std::move(raw), std::move(index), std::move(matrix));
}

t of_checked(Raw_graph::t raw, Exact_matrix::t matrix) {
  const auto& nodes = raw.node_list();
  std::unordered_map<State_id::t, std::size_t> index(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) index.emplace(nodes[i].id, i);
  return assemble(std::move(raw), std::move(index), std::move(matrix));
}

std::optional<std::size_t> index_of(const t& c, const State_id::t& id) {
  auto it = c.get().index.find(id);
  if (it == c.get().index.end()) return std::nullopt;
  return it->second;
}

}  // namespace Validated_chain
