#pragma once
// Proof that a chain moves only between neighbours of one linear order of its states: every
// transition stays put or goes one step up or down the order. Found from the support, or by
// validating an order supplied from outside.

#include <optional>
#include <vector>

#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct birth_death_certificate {
  Validated_chain::t chain;
  std::vector<int> order;     // position k holds the k-th state
  std::vector<int> position;  // by state: its position in the order
  std::vector<Exact_rational::t> toward_lower;  // by position; 0 at position 0
  std::vector<Exact_rational::t> holding;       // by position
  std::vector<Exact_rational::t> toward_upper;  // by position; 0 at the last position
  // By state; present exactly when the chain is irreducible along the order.
  std::optional<std::vector<Exact_rational::t>> stationary;
};

struct irreducible_birth_death_certificate {
  Validated_chain::t chain;
  std::vector<Exact_rational::t> stationary;  // by state
};

// The states in path order when the undirected support (self loops ignored) is a simple path
// through every state, starting at the end with the smaller index; nothing otherwise.
std::optional<std::vector<int>> weak_path_order(const Validated_chain::t& chain);
std::optional<birth_death_certificate> birth_death_for_order(const Validated_chain::t& chain,
                                                             const std::vector<int>& order);
std::optional<birth_death_certificate> prove_birth_death(const Validated_chain::t& chain);
std::optional<birth_death_certificate> validate_birth_death_order(const Validated_chain::t& chain,
                                                                  const std::vector<int>& order);
std::optional<irreducible_birth_death_certificate> irreducible_birth_death(
    const birth_death_certificate& certificate);

}  // namespace Structural_certificate
