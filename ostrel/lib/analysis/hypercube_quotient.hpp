#pragma once
// Lumped chains of the (lazy) hypercube walk: the shell chain of Hamming distances from one
// vertex and the two-boundary chain of distances to two fixed vertices, with the distance
// functions on hypercube coordinate labels ("0"/"1" texts, one character per coordinate).

#include <gmpxx.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace Hypercube_quotient {

// C(n, k) for 0 <= k <= n.
mpz_class binomial(long n, long k);
// The (d + 1)-state chain of Hamming distances from the start vertex, holding with h.
Exact_matrix::t shell_kernel(int d, const Exact_rational::t& h);
// C(d, k) / 2^d for k = 0 ... d.
std::vector<Exact_rational::t> shell_stationary(int d);
// The (m + 1)(d - m + 1)-state chain of two-boundary classes, class (i, j) numbered
// i·(d - m + 1) + j, for boundaries at distance m. Invalid_argument unless 1 <= m <= d.
Exact_matrix::t two_boundary_kernel(int d, int m, const Exact_rational::t& h);
// Positions at which the two labels differ; nothing when their lengths differ.
std::optional<int> hamming_distance(std::string_view a, std::string_view b);
// The class (i, j) of v relative to the boundaries a and b: i counts the coordinates where a
// and b differ and v differs from a, j those where a and b agree and v differs from both.
// Nothing unless the three labels have one length and hold only "0" and "1".
std::optional<std::pair<int, int>> two_boundary_class(std::string_view a, std::string_view b,
                                                      std::string_view v);

}  // namespace Hypercube_quotient
