#pragma once
// The linear-system operation: a square system A·x = b solved exactly (through the accelerated
// backend when it can), answered as unique with the solution, inconsistent or underdetermined,
// with the solver's checkpoints passed to an attached checkpoint callback.

#include <string>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"
#include "foundation/exact_linear_system.hpp"

namespace Linear_system_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(Callback_runtime::t& runtime, const arguments& args);

Exact_linear_system::matrix matrix(const Canonical_value::t& v);
Exact_linear_system::vector right_side(const Canonical_value::t& v, std::size_t n);
Canonical_value::t checkpoint_value(const Exact_linear_system::checkpoint& c);
const Canonical_value::t& argument(const arguments& args, std::size_t position);

}  // namespace Linear_system_compat
