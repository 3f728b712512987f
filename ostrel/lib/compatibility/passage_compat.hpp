#pragma once
// The passage operations: hitting and escape times with their starting-distribution average,
// commute times, splitting probabilities, excursion visits, visit counts over a horizon, and
// the first-passage and positive-return laws. Every infinite entry says why in words.

#include <string>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/canonical_value.hpp"

namespace Passage_compat {

using arguments = std::vector<Canonical_value::t>;

Canonical_value::t invoke(Callback_runtime::t& runtime, const std::string& name, arguments& args);

}  // namespace Passage_compat
