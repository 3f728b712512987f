#pragma once
// The Kemeny-constant operation of an irreducible chain.

#include <vector>

#include "compatibility/canonical_value.hpp"

namespace Kemeny_compat {

Canonical_value::t invoke(const std::vector<Canonical_value::t>& args);

}  // namespace Kemeny_compat
