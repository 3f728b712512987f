#pragma once
// The oracle protocol: operations run directly by compatibility name, with scripted callbacks
// whose invocations come back as traces; and the operation list and validation documents.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/json_text.hpp"
#include "foundation/result.hpp"

namespace Protocol_v1 {

inline constexpr std::string_view protocol = "zelvora-chain-diff/v1";

// The response (without `backendCalls`) to a parsed request. Never fails.
Json_text::value execute_json(const Json_text::value& request, Json_text::allocator& a);
Result::t<std::vector<Callback_runtime::script>> decode_callbacks(const Json_text::value& request);
Json_text::value response(const std::optional<std::string>& request_id, const std::optional<std::string>& operation,
                          Json_text::value outcome, const Callback_runtime::t& runtime, Json_text::allocator& a);
// The compatibility names of the worker operations, without the two the list leaves out.
std::vector<std::string_view> operation_names();
Json_text::value operations_json(Json_text::allocator& a);
Json_text::value validation_json(Json_text::allocator& a);
std::optional<std::string> string_field(std::string_view name, const Json_text::value& document);

}  // namespace Protocol_v1
