#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// A worked solution cut into the steps that are revealed one at a time: at "--- reveal ---"
// lines when it has any, otherwise at the line breaks and block elements of its top level.
namespace ProblemSolutionSteps {

// The steps, each trimmed and never empty. Never fails.
std::vector<std::string> split(std::string_view solutionHTML);

} // namespace ProblemSolutionSteps
} // namespace zelvora
