#pragma once
// A transition matrix kept as its nonzero entries only, for stepping a distribution many times:
// one step costs one exact multiply-add per nonzero entry of the rows that carry mass.

#include <utility>
#include <vector>

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Sparse_transition {

// Per row, the (column, weight) pairs of its nonzero entries in increasing column order.
using t = std::vector<std::vector<std::pair<int, Exact_rational::t>>>;

t of_matrix(const std::vector<std::vector<Exact_rational::t>>& rows);
t of_exact_matrix(const Exact_matrix::t& m);
// distribution · P. The distribution has at most one entry per row.
std::vector<Exact_rational::t> advance(const t& rows, const std::vector<Exact_rational::t>& distribution);

}  // namespace Sparse_transition
