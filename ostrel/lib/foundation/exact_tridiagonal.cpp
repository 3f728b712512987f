/*
 * Solves the system in two sweeps: the forward one rewrites equation i as x[i] + c[i]·x[i+1] =
 * d[i], and the backward one reads off the unknowns from last to first.
 */
#include "foundation/exact_tridiagonal.hpp"

#include "foundation/invalid_argument.hpp"

namespace Exact_tridiagonal {

std::optional<std::vector<Exact_rational::t>> solve(std::span<const Exact_rational::t> lower,
                                                    std::span<const Exact_rational::t> diagonal,
                                                    std::span<const Exact_rational::t> upper,
                                                    std::span<const Exact_rational::t> rhs) {
  std::size_t n = diagonal.size();
  if (lower.size() != n || upper.size() != n || rhs.size() != n)
    throw Invalid_argument("Exact_tridiagonal.solve: dimensions must agree");
  if (n == 0) return std::vector<Exact_rational::t>{};
  std::vector<Exact_rational::t> c(n), d(n);
  auto c0 = Exact_rational::div(upper[0], diagonal[0]);
  auto d0 = Exact_rational::div(rhs[0], diagonal[0]);
  // Even a solvable system can stop here: rows (0, 1) and (1, 0) would need a swap.
  if (!c0 || !d0) return std::nullopt;
  c[0] = *c0;
  d[0] = *d0;
  for (std::size_t i = 1; i < n; ++i) {
    Exact_rational::t m = diagonal[i] - lower[i] * c[i - 1];
    if (Exact_rational::is_zero(m)) return std::nullopt;
    // The last equation has no next unknown, so upper[n−1] is ignored.
    c[i] = i == n - 1 ? Exact_rational::zero() : *Exact_rational::div(upper[i], m);
    d[i] = *Exact_rational::div(rhs[i] - lower[i] * d[i - 1], m);
  }
  std::vector<Exact_rational::t> x(n);
  x[n - 1] = d[n - 1];
  // The test precedes the decrement, so i starts at n−2 and never wraps.
  for (std::size_t i = n - 1; i-- > 0;) x[i] = d[i] - c[i] * x[i + 1];
  return x;
}

}  // namespace Exact_tridiagonal
