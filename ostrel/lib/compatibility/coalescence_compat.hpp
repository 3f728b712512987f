#pragma once
// The full coalescence time operation: its expectation, the obstruction that makes it infinite,
// or the limit that stopped it.

#include <vector>

#include "compatibility/canonical_value.hpp"

namespace Coalescence_compat {

Canonical_value::t invoke(const std::vector<Canonical_value::t>& args);

}  // namespace Coalescence_compat
