#include "chain/validated_chain.hpp"

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace Validated_chain {

namespace {

std::size_t slot_of(const id_index& index, const std::vector<State_id::t>& ids, const State_id::t& id) {
  const std::size_t mask = index.slots.size() - 1;
  std::size_t at = std::hash<State_id::t>{}(id) & mask;
  while (index.slots[at] != id_index::no_state && !(ids[index.slots[at]] == id)) at = (at + 1) & mask;
  return at;
}

// The index of the ids, an id repeated standing for its first state, and whether none is.
std::pair<id_index, bool> index_of_ids(const std::vector<State_id::t>& ids) {
  if (ids.size() >= id_index::no_state) throw std::length_error("too many states");
  id_index index;
  std::size_t size = 16;
  while (size < 2 * ids.size()) size *= 2;
  index.slots.assign(size, id_index::no_state);
  bool unique = true;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::uint32_t& slot = index.slots[slot_of(index, ids, ids[i])];
    if (slot == id_index::no_state) slot = static_cast<std::uint32_t>(i);
    else unique = false;
  }
  return {std::move(index), unique};
}

std::vector<State_id::t> ids_of(const Raw_graph::t& raw) {
  std::vector<State_id::t> ids;
  ids.reserve(raw.node_list().size());
  for (const auto& node : raw.node_list()) ids.push_back(node.id);
  return ids;
}

// The chain of a graph whose ids are unique (`ids`, indexed in `index`) and whose summed edges
// make the stochastic `matrix`.
t assemble(Raw_graph::t raw, std::vector<State_id::t> ids, id_index index, Exact_matrix::t matrix) {
  const std::size_t n = matrix.order();
  std::vector<std::size_t> starts, successors;
  starts.reserve(n + 1);
  successors.reserve(matrix.nonzero_count());
  starts.push_back(0);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& e : matrix.nonzeros(i)) successors.push_back(e.column);
    starts.push_back(successors.size());
  }
  // The stochastic check hands back the matrix it was given.
  Exact_matrix::t stochastic = matrix;
  Topology::t topology(Topology::state_lists(std::move(starts), std::move(successors)));
  return t(fields{std::move(raw), std::move(ids), std::move(index), std::move(matrix), std::move(stochastic),
                  std::move(topology)});
}

}  // namespace

Result::t<t> create(Raw_graph::t raw) {
  std::vector<State_id::t> ids = ids_of(raw);
  const std::size_t n = ids.size();
  auto [index, unique] = index_of_ids(ids);
  if (!unique) return Result::error(std::string("Validated chain state IDs must be unique."));

  // With unique ids, an edge's end is the node at its position, or no node at all; a
  // probability is checked once however many edges share it.
  const auto& probabilities = raw.distinct_probabilities();
  std::vector<bool> valid(probabilities.size());
  for (std::size_t k = 0; k < probabilities.size(); ++k) {
    valid[k] = Exact_rational::sign(probabilities[k]) >= 0 && probabilities[k] <= Exact_rational::one();
  }
  Exact_matrix::t::builder terms(n);
  terms.reserve(raw.edge_count());
  constexpr auto unset = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> value_of(probabilities.size(), unset);
  bool invalid_edge = false;
  for (std::size_t k = 0; k < raw.edge_count(); ++k) {
    const std::uint32_t p = raw.probability_position(k);
    if (!valid[p]) invalid_edge = true;
    const std::uint32_t from = raw.from_position(k), to = raw.to_position(k);
    if (from >= n || to >= n) {
      invalid_edge = true;
      continue;
    }
    if (value_of[p] == unset) value_of[p] = terms.value(probabilities[p]);
    terms.add(from, to, value_of[p]);
  }
  if (invalid_edge)
    return Result::error(std::string(
        "Validated chain edges must resolve to graph states with valid probability weights."));

  // Parallel edges add up; a zero sum is no entry and no successor.
  Exact_matrix::t matrix = std::move(terms).finish();
  auto stochastic = Exact_matrix::validate_stochastic(matrix);
  if (!stochastic) return Result::error(stochastic.error());
  return assemble(std::move(raw), std::move(ids), std::move(index), std::move(matrix));
}

t of_checked(Raw_graph::t raw, Exact_matrix::t matrix) {
  std::vector<State_id::t> ids = ids_of(raw);
  auto index = index_of_ids(ids).first;
  return assemble(std::move(raw), std::move(ids), std::move(index), std::move(matrix));
}

std::optional<std::size_t> index_of(const t& c, const State_id::t& id) {
  const id_index& index = c.get().index;
  if (index.slots.empty()) return std::nullopt;
  const std::uint32_t position = index.slots[slot_of(index, c.get().state_ids, id)];
  if (position == id_index::no_state) return std::nullopt;
  return position;
}

}  // namespace Validated_chain
