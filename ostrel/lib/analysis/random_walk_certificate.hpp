#pragma once
// Proof that a chain is the simple random walk on a connected undirected graph with one common
// holding probability h: each state holds with h and otherwise moves to one of its d neighbours
// with (1 - h)/d each, every move having its reverse. Such a walk is reversible with the
// stationary distribution proportional to the degrees.

#include <optional>
#include <vector>

#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct reversible_random_walk_certificate {
  Validated_chain::t chain;
  Exact_rational::t holding;   // 0 <= h < 1
  Exact_rational::t movement;  // 1 - h
  std::vector<std::vector<int>> neighbors;  // by state, increasing
  std::vector<int> degrees;                 // by state, each at least 1
  std::optional<int> regular_degree;        // when every degree is equal
  std::vector<Exact_rational::t> stationary;  // degree / sum of degrees
};

std::optional<reversible_random_walk_certificate> validate_reversible_random_walk_holding(
    const Validated_chain::t& chain, const Exact_rational::t& h);
// The same check with h read from state 0's self loop.
std::optional<reversible_random_walk_certificate> prove_reversible_random_walk(
    const Validated_chain::t& chain);

}  // namespace Structural_certificate
