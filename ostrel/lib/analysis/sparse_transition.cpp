/*
 * Builds row lists of nonzero weights from either matrix form and uses them to multiply a
 * distribution by the matrix exactly.
 */
#include "analysis/sparse_transition.hpp"

namespace Sparse_transition {

t of_matrix(const std::vector<std::vector<Exact_rational::t>>& rows) {
  t sparse(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      if (!Exact_rational::is_zero(rows[i][j])) sparse[i].emplace_back(static_cast<int>(j), rows[i][j]);
    }
  }
  return sparse;
}

t of_exact_matrix(const Exact_matrix::t& m) {
  t sparse(m.order());
  for (std::size_t i = 0; i < m.order(); ++i) {
    for (const auto& e : m.nonzeros(i)) sparse[i].emplace_back(static_cast<int>(e.column), *e.value);
  }
  return sparse;
}

std::vector<Exact_rational::t> advance(const t& rows,
                                       const std::vector<Exact_rational::t>& distribution) {
  // The result is indexed by column but sized by the row count, so every column must be below that
  // count. A distribution shorter than the rows is fine: the remaining rows carry no mass.
  std::vector<Exact_rational::t> next(rows.size());
  for (std::size_t i = 0; i < distribution.size(); ++i) {
    const auto& p = distribution[i];
    if (Exact_rational::is_zero(p)) continue;
    for (const auto& [j, w] : rows[i]) next[j] += p * w;
  }
  return next;
}

}  // namespace Sparse_transition
