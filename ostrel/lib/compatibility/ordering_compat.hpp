#pragma once
// Comparing states by name the way state labels are sorted for display.

#include <string>
#include <vector>

#include "compatibility/canonical_value.hpp"

namespace Ordering_compat {

Canonical_value::t invoke(const std::string& name, const std::vector<Canonical_value::t>& args);

// -1, 1, or the difference of the two indices when the names collate equal.
double comparison_result(const Canonical_value::t& a, const Canonical_value::t& b);
// The sign of `comparison_result`.
int compare_names(const Canonical_value::t& a, const Canonical_value::t& b);

std::string name_text(const Canonical_value::t& v);
double index(const Canonical_value::t& v);
Canonical_value::t number_value(double d);

}  // namespace Ordering_compat
