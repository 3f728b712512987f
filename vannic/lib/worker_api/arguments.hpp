#pragma once
// Readers of operation arguments from the top level of a request. Every refusal is an
// Invalid_argument naming the member.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.hpp"

namespace Vannic::Arguments {

// A string member: "<key> must be a string".
std::string string(const Json::Value& request, const char* key);

// An array of strings: "<key> must be an array", "<key> must contain strings".
std::vector<std::string> ids(const Json::Value& request, const char* key);

// An object member: "<key> must be an object".
const Json::Value& object(const Json::Value& request, const char* key);

// The "mode" member: "traversal" gives no target; "search" reads the string "targetId" at
// once and gives it. Another string is refused with `other_mode_message`.
std::optional<std::string> search_mode(const Json::Value& request, std::string_view other_mode_message);

}  // namespace Vannic::Arguments
