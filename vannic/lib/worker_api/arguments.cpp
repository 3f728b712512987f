/*
 * Looks up each argument with Json::member and checks its type before handing it out, so a missing
 * member and one of the wrong type draw the same message.
 */
#include "worker_api/arguments.hpp"

#include "errors.hpp"

namespace Vannic::Arguments {

std::string string(const Json::Value& request, const char* key) {
  auto text = Json::as_string(Json::member(request, key));
  if (!text) throw Invalid_argument(std::string(key) + " must be a string");
  return std::string(*text);
}

std::vector<std::string> ids(const Json::Value& request, const char* key) {
  const Json::Value* value = Json::member(request, key);
  if (value == nullptr || !value->IsArray()) throw Invalid_argument(std::string(key) + " must be an array");
  std::vector<std::string> result;
  result.reserve(value->Size());
  for (const Json::Value& element : value->GetArray()) {
    if (!element.IsString()) throw Invalid_argument(std::string(key) + " must contain strings");
    // The explicit length keeps an id whole even if it contains a NUL character.
    result.emplace_back(element.GetString(), element.GetStringLength());
  }
  return result;
}

// The result refers into the request, so it is valid only as long as the request is.
const Json::Value& object(const Json::Value& request, const char* key) {
  const Json::Value* value = Json::member(request, key);
  if (value == nullptr || !value->IsObject()) throw Invalid_argument(std::string(key) + " must be an object");
  return *value;
}

// The target is read here, so in search mode a bad "targetId" is refused before anything the
// caller reads afterwards.
std::optional<std::string> search_mode(const Json::Value& request, std::string_view other_mode_message) {
  auto mode = Json::as_string(Json::member(request, "mode"));
  if (!mode) throw Invalid_argument("mode must be a string");
  if (*mode == "traversal") return std::nullopt;
  if (*mode == "search") return string(request, "targetId");
  throw Invalid_argument(std::string(other_mode_message));
}

}  // namespace Vannic::Arguments
