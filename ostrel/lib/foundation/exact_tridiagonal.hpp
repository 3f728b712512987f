#pragma once
// Exact tridiagonal systems in linear time (forward elimination, back substitution), without
// pivoting: a zero pivot gives nothing and the caller takes its own path.

#include <optional>
#include <span>
#include <vector>

#include "foundation/exact_rational.hpp"

namespace Exact_tridiagonal {

// lower[i]: coefficient of x[i−1] in equation i (entry 0 unused); upper[i]: coefficient of
// x[i+1] (entry n−1 unused). All four arrays must have the diagonal's length (Invalid_argument).
std::optional<std::vector<Exact_rational::t>> solve(std::span<const Exact_rational::t> lower,
                                                    std::span<const Exact_rational::t> diagonal,
                                                    std::span<const Exact_rational::t> upper,
                                                    std::span<const Exact_rational::t> rhs);

}  // namespace Exact_tridiagonal
