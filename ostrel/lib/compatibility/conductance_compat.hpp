#pragma once
// The conductance operation: the conductance of an irreducible chain, the number of its
// minimizing cuts and, on request, their compact catalogue with the chain's state order; with
// progress reports while cuts are enumerated.

#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"

namespace Conductance_compat {

Canonical_value::t invoke(Callback_runtime::t& runtime, const std::vector<Canonical_value::t>& args);

}  // namespace Conductance_compat
