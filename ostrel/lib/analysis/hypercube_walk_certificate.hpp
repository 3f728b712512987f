#pragma once
// Proof that a chain is the (lazy) random walk on the d-dimensional hypercube under a given
// labelling: 2^d states with distinct d-bit labels, each holding with h and otherwise flipping
// one coordinate with (1 - h)/d each. The labelling is checked, never searched for.

#include <optional>

#include "analysis/archetypes.hpp"
#include "chain/validated_chain.hpp"
#include "foundation/exact_rational.hpp"

namespace Structural_certificate {

struct hypercube_walk_certificate {
  Validated_chain::t chain;
  Archetypes::Hypercube hypercube;
  Exact_rational::t holding;
};

// Reads the record's dimension and labels only.
bool validate_hypercube(const Validated_chain::t& chain, const Archetypes::Hypercube& hypercube,
                        const Exact_rational::t& h);
std::optional<hypercube_walk_certificate> validate_hypercube_walk(
    const Validated_chain::t& chain, const Archetypes::Hypercube& hypercube,
    const Exact_rational::t& h);

}  // namespace Structural_certificate
