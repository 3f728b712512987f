/*
 * Runs five provers on the same chain and bundles what they return. None takes another's result,
 * so one family failing leaves the others as they are.
 */
#include "analysis/certificate_set.hpp"

namespace Structural_certificate {

certificate_set certify(const Validated_chain::t& chain) {
  const auto n = Topology::state_count(Validated_chain::topology(chain));
  auto conductance = prove_conductance_structure(chain);
  auto refresh = prove_rank_one_refresh(chain);
  auto walk = prove_reversible_random_walk(chain);
  auto birth_death = prove_birth_death(chain);
  auto permutation = prove_deterministic_permutation(chain);
  // The values are matched to the fields by position, so this list must follow the declaration
  // order in the struct.
  return certificate_set{chain,
                         n,
                         std::move(permutation),
                         std::move(birth_death),
                         std::move(walk),
                         std::move(refresh),
                         std::move(conductance)};
}

}  // namespace Structural_certificate
