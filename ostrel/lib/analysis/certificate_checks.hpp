#pragma once
// Small exact checks shared by the structural certificates.

#include <optional>
#include <vector>

#include "foundation/exact_rational.hpp"

namespace Validated_chain {
class t;
}

namespace Structural_certificate {

// True when the list has n elements that, sorted, are 0, 1, ..., n-1.
bool index_permutation(int n, const std::vector<int>& indices);
// One neighbour list per state; false when there are no states, otherwise whether a
// breadth-first search from state 0 reaches every state.
bool connected(const std::vector<std::vector<int>>& neighbors);
// The entries divided by their sum; nothing when the sum is zero.
std::optional<std::vector<Exact_rational::t>> normalized(const std::vector<Exact_rational::t>& values);
// The state's successors in increasing index order, the state itself left out.
std::vector<int> off_diagonal_neighbors(const Validated_chain::t& chain, int state);
// 0 <= h < 1.
bool valid_holding(const Exact_rational::t& h);
// (1 - h) / d: the weight a walk holding with h puts on each of d neighbours; nothing when
// d <= 0 or h is not a valid holding.
std::optional<Exact_rational::t> expected_movement(const Exact_rational::t& h, int d);

}  // namespace Structural_certificate
