#pragma once
// The structural profile: what is expensive to find about a chain (its archetypes and the
// certificates that need recognition, such as a hypercube labelling), written once as the
// document "zelvora-structural-profile/v1" and sent back by the application with later requests
// on a chain of the same kernel signature. A returned profile only suggests: its entries become
// hints of the structural context, which checks each of them exactly against the chain.

#include <optional>

#include "analysis/conductance_certificate.hpp"
#include "analysis/structural_context.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/canonical_value.hpp"

namespace Structural_profile_compat {

inline constexpr const char* profile_version = "zelvora-structural-profile/v1";

// The profile document of a chain.
Canonical_value::t build(const Validated_chain::t& chain);

// The context options of the hints a profile carries, when the profile is bound to this chain
// (same kernel signature); nothing otherwise. A malformed hint is left out, never an error.
std::optional<Structural_context::options> portable(const Validated_chain::t& chain, const Canonical_value::t& value);

// The conductance family the profile names, under the same binding; nothing when malformed.
std::optional<Structural_certificate::conductance_family> conductance_candidate(const Validated_chain::t& chain,
                                                                                const Canonical_value::t& value);

}  // namespace Structural_profile_compat
