#pragma once
// The edge-cover-time operation: the expected time until every transition has been traversed.

#include <vector>

#include "compatibility/canonical_value.hpp"

namespace Edge_cover_compat {

Canonical_value::t invoke(const std::vector<Canonical_value::t>& args);

}  // namespace Edge_cover_compat
