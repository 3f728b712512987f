#pragma once
// The structure operations: the class structure of a chain as the analysis panel reads it
// (classes, periods, stationary distributions and their groups, expected return times), its
// closed classes' stationary distributions, and the grouping of any distribution's states by
// equal mass.

#include <string>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "foundation/exact_rational.hpp"

namespace Structure_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(const std::string& name, arguments& args);

// The states grouped by equal mass: the distinct masses in descending order, each as
// {stateIds (state-id order), value}; a zero mass forms a group too.
Canonical_value::t groups(const std::vector<std::string>& ids, const std::vector<Exact_rational::t>& masses);

}  // namespace Structure_compat
