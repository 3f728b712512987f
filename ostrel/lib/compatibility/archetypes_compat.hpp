#pragma once
// The archetype operations: the chain families a chain belongs to, each written as a match
// document {archetypeId, parameters}, the hypercube size bound of recognition, and the
// structural profile (which carries the same match documents).

#include <string>
#include <vector>

#include "analysis/archetypes.hpp"
#include "chain/validated_chain.hpp"
#include "compatibility/canonical_value.hpp"

namespace Archetypes_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(const std::string& name, const arguments& args);

// One document per reported id, in the order of the matches; a regular simple random walk
// reports its plain id, then its regular id with the same parameters.
Canonical_value::t match_values(const Validated_chain::t& chain, const std::vector<Archetypes::match>& matches);

// The labelling of a hypercube record: [{stateId, label}] in the record's order.
Canonical_value::t hypercube_labels(const Archetypes::Hypercube& hypercube);

}  // namespace Archetypes_compat
