#pragma once
// The worker's entry to the sixteen tree and heap operations: reads each operation's members
// from the request in their fixed order, runs it and encodes its run document.

#include <rapidjson/document.h>

#include <optional>
#include <string_view>

#include "trees/trace.hpp"

namespace Vannic::Tree_operations {

bool is_tree_operation(std::string_view operation);

// The run document of a tree or heap operation; refusals raise `Vannic::Invalid_argument`.
rapidjson::Value execute(std::string_view operation, const rapidjson::Value& request, Trace::Allocator& allocator);

}  // namespace Vannic::Tree_operations
