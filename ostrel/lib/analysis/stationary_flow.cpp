/*
 * Weights transition probabilities by the probability of the state they leave, for one pair or for
 * a whole table.
 */
#include "analysis/stationary_flow.hpp"

#include "chain/validated_chain.hpp"

namespace Stationary_flow {

Exact_rational::t directed(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& pi,
                           std::size_t i, std::size_t j) {
  return pi.at(i) * Exact_matrix::get(Validated_chain::matrix(chain), i, j);
}

t create(const Validated_chain::t& chain, const std::vector<Exact_rational::t>& pi) {
  auto rows = Exact_matrix::to_array_copy(Validated_chain::matrix(chain));
  // Row i of the copy is scaled by pi_i, zeros included. A pi shorter than the chain makes at()
  // throw; extra entries go unread.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& weight = pi.at(i);
    for (auto& entry : rows[i]) entry *= weight;
  }
  return t(std::move(rows));
}

std::size_t dimension(const t& table) { return table.entries().size(); }

const Exact_rational::t& get(const t& table, std::size_t i, std::size_t j) {
  return table.entries().at(i).at(j);
}

}  // namespace Stationary_flow
