#pragma once
// The entropy-rate operation: the exact logarithm terms of the rate and its value in nats and
// bits.

#include <vector>

#include "compatibility/canonical_value.hpp"

namespace Entropy_compat {

Canonical_value::t invoke(const std::vector<Canonical_value::t>& args);

}  // namespace Entropy_compat
