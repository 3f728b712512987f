#pragma once
// The mixing operations: the mixing time of a chain for a threshold ε, with its progress
// reports, and the worst-case distance profile up to a horizon.

#include <string>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"

namespace Mixing_compat {

Canonical_value::t invoke(Callback_runtime::t& runtime, const std::string& name,
                          const std::vector<Canonical_value::t>& args);

}  // namespace Mixing_compat
