#pragma once
// Proof that every state moves with probability 1 to one successor and no two states share a
// successor: the chain permutes its states, splitting into disjoint deterministic cycles.

#include <optional>
#include <vector>

#include "chain/validated_chain.hpp"

namespace Structural_certificate {

struct deterministic_permutation_certificate {
  Validated_chain::t chain;
  std::vector<int> successor;    // by state
  std::vector<int> predecessor;  // by state
  std::vector<std::vector<int>> cycles;  // each in the order the permutation visits it
  std::vector<int> cycle_index;  // by state: its cycle in `cycles`
  std::vector<int> offset;       // by state: its position in its cycle

  std::size_t cycle_count() const { return cycles.size(); }
};

// Cycles ordered by their smallest state index, each starting there.
std::optional<deterministic_permutation_certificate> prove_deterministic_permutation(
    const Validated_chain::t& chain);
// Keeps the supplied cycles, their order and their rotations, when they prove the chain.
std::optional<deterministic_permutation_certificate> validate_deterministic_permutation_cycles(
    const Validated_chain::t& chain, const std::vector<std::vector<int>>& cycles);

}  // namespace Structural_certificate
