#pragma once
// Lumped chains of the (lazy) hypercube walk: the shell chain of Hamming distances from one
// vertex and the two-boundary chain of distances to two fixed vertices, with the distance
// functions on hypercube coordinate labels ("0"/"1" texts, one character per coordinate).

#include <gmpxx.h>

#include <optional>
#include <string_view>
#include <utility>

namespace Hypercube_quotient {

// C(n, k) for 0 <= k <= n.
mpz_class binomial(long n, long k);
// Positions at which the two labels differ; nothing when their lengths differ.
std::optional<int> hamming_distance(std::string_view a, std::string_view b);
// The class (i, j) of v relative to the boundaries a and b: i counts the coordinates where a
// and b differ and v differs from a, j those where a and b agree and v differs from both.
// Nothing unless the three labels have one length and hold only "0" and "1".
std::optional<std::pair<int, int>> two_boundary_class(std::string_view a, std::string_view b,
                                                      std::string_view v);

}  // namespace Hypercube_quotient
