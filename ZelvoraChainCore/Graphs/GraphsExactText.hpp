#pragma once
// Exact texts of the graphs model: a weight or parameter value evaluated without named parameters.

#include <optional>
#include <string_view>

#include "ExactValues/ExactRational.hpp"

// The value of an exact expression with no named parameters, or nothing when it does not evaluate.
std::optional<ExactRational> evaluatedExactText(std::string_view text);
