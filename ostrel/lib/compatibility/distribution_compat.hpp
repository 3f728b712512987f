#pragma once
// Starting distributions: exact probability masses the user assigns to chain states. Validates
// assignments against a graph, evolves them, aggregates per-state values (possibly infinite)
// under a distribution, and measures the total-variation distance of two probability vectors.
// Coded errors carry one own field `code`.

#include <string>
#include <utility>
#include <vector>

#include "analysis/structural_context.hpp"
#include "compatibility/canonical_value.hpp"
#include "foundation/exact_rational.hpp"

namespace Distribution_compat {

using arguments = std::vector<Canonical_value::t>;
using normalized = std::vector<std::pair<std::string, Exact_rational::t>>;

Canonical_value::t invoke(const std::string& name, const arguments& args);

// Raises the coded TypeError or RangeError.
normalized normalize(const Canonical_value::t& graph, const Canonical_value::t& assignments);
Canonical_value::t entries_value(const normalized& d);

Canonical_value::t evolve(const Canonical_value::t& graph, const Canonical_value::t& assignments,
                          const Canonical_value::t& steps, const Canonical_value::t& options);
Canonical_value::t aggregate(const Canonical_value::t& distribution, const Canonical_value::t& values);
Canonical_value::t total_variation(const Canonical_value::t& a, const Canonical_value::t& b);

// The structural context of the chain for an options argument.
Structural_context::t structural_context(const Validated_chain::t& chain, const Canonical_value::t& options);

}  // namespace Distribution_compat
