/*
 * Bundles a chain, its state count and the outcome of each structural prover, filled together by
 * one function.
 */
#pragma once
// Every certificate family that can be proved from the chain alone, in one call.

#include <cstddef>
#include <optional>

#include "analysis/birth_death_certificate.hpp"
#include "analysis/conductance_certificate.hpp"
#include "analysis/permutation_certificate.hpp"
#include "analysis/random_walk_certificate.hpp"
#include "analysis/rank_one_refresh_certificate.hpp"
#include "chain/validated_chain.hpp"

namespace Structural_certificate {

// An empty optional means that its prover gave no certificate; the conductance result is not
// optional and is present for every chain.
struct certificate_set {
  Validated_chain::t chain;
  std::size_t state_count = 0;
  std::optional<deterministic_permutation_certificate> deterministic_permutation;
  std::optional<birth_death_certificate> birth_death;
  std::optional<reversible_random_walk_certificate> reversible_random_walk;
  std::optional<rank_one_refresh_certificate> rank_one_refresh;
  // The type is qualified because the member has the same name.
  Structural_certificate::conductance_structure conductance_structure;
};

certificate_set certify(const Validated_chain::t& chain);

}  // namespace Structural_certificate
