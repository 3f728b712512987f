/*
 * Checks JSON members one at a time and turns doubles back into JSON. A reader takes a record's
 * members with object(), looks each one up with required() or optional(), and passes the value on
 * to a typed reader. The key given to a typed reader serves only the error text.
 */
#include "Tools/ToolRecordJSON.hpp"

#include <cmath>

#include "Export/ChainJavaScriptJSON.hpp"

namespace zelvora::ToolRecordJSON {

namespace {

[[noreturn]] void fail(std::string_view key, std::string_view expected) {
  throw EngineJSON::DecodingError("Expected " + std::string(expected) + " for key \"" + std::string(key) + "\".");
}

} // namespace

const EngineJSON::Object& object(const EngineJSON& value, std::string_view record) {
  const EngineJSON::Object* members = value.objectPayload();
  if (members == nullptr) throw EngineJSON::DecodingError("Expected an object for " + std::string(record) + ".");
  return *members;
}

// The reference points into the object passed in, so that object must outlive it; optional() hands
// out its pointer on the same terms.
const EngineJSON& required(const EngineJSON::Object& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) throw EngineJSON::DecodingError("Missing key \"" + std::string(key) + "\".");
  // The trailing comma closes the aside in the message: Expected a value, not null, for key "x".
  if (found->second.isNull()) fail(key, "a value, not null,");
  return found->second;
}

const EngineJSON* optional(const EngineJSON::Object& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->second.isNull()) return nullptr;
  return &found->second;
}

std::string string(const EngineJSON& value, std::string_view key) {
  if (const std::string* text = value.stringPayload()) return *text;
  fail(key, "a string");
}

bool boolean(const EngineJSON& value, std::string_view key) {
  if (const bool* flag = value.boolPayload()) return *flag;
  fail(key, "a Boolean");
}

double number(const EngineJSON& value, std::string_view key) {
  // Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992.
  if (const std::int64_t* integer = value.integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = value.decimalPayload()) return decimal->nearestDouble();
  fail(key, "a number");
}

const EngineJSON::Array& array(const EngineJSON& value, std::string_view key) {
  if (const EngineJSON::Array* elements = value.arrayPayload()) return *elements;
  fail(key, "an array");
}

EngineJSON number(double value) {
  if (!std::isfinite(value)) throw EngineJSON::EncodingError("A number that is not finite has no JSON form.");
  // The decimal is read from the number's text, not from its binary value, so it holds the digits
  // that numberText() writes.
  std::optional<ExactDecimal> decimal = ExactDecimal::fromText(ChainJavaScriptJSON::numberText(value));
  if (!decimal) throw EngineJSON::EncodingError("The number has no exact decimal form.");
  // A 3.0 leaves as the integer 3, which the reading number() accepts through its integer branch.
  if (const auto integer = decimal->int64Value()) return EngineJSON(*integer);
  return EngineJSON(std::move(*decimal));
}

} // namespace zelvora::ToolRecordJSON
