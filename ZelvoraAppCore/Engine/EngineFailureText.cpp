/*
 * Tries the kinds a "message" can have one after another and falls back to the full description
 * when none fits.
 */
#include "Engine/EngineFailureText.hpp"

#include "Engine/ExactDecimal.hpp"

namespace zelvora::EngineFailureText {

std::optional<std::string> engineMessage(const EngineJSON& detail) {
  const EngineJSON* message = detail.member("message");
  // Null covers two cases: the detail is no object, or it has no such key.
  if (message == nullptr) return std::nullopt;
  // An empty text still counts as a message, so forPerson returns it instead of the description.
  if (const std::string* text = message->stringPayload()) return *text;
  if (const bool* flag = message->boolPayload()) return std::string(*flag ? "true" : "false");
  if (const std::int64_t* integer = message->integerPayload()) return std::to_string(*integer);
  if (const ExactDecimal* decimal = message->decimalPayload()) return decimal->plainText();
  return std::nullopt;
}

std::string forPerson(const EngineClientError& error) {
  if (const auto* failure = error.as<EngineClientError::EngineFailure>())
    if (std::optional<std::string> message = engineMessage(failure->detail)) return *message;
  return error.description();
}

}  // namespace zelvora::EngineFailureText
