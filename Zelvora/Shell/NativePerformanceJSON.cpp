/*
 * Turns C++ values into JSON values and reads typed members back out of JSON objects. The typed
 * readers look a key up through the same member function, then check the kind, so a missing key
 * and a wrong kind end in the same exception.
 */
#include "Shell/NativePerformanceJSON.hpp"

#include <cmath>
#include <stdexcept>

namespace NativePerformanceJSON {

ChainValue number(double value) {
  // JSON has no notation for NaN or infinity.
  if (!std::isfinite(value)) throw std::invalid_argument("A performance report number is not finite.");
  return ChainValue::number(ChainValue::numberText(value));
}

ChainValue integer(std::int64_t value) { return ChainValue::number(std::to_string(value)); }

ChainValue text(std::string value) { return ChainValue::string(std::move(value)); }

namespace {

[[noreturn]] void invalid() { throw std::invalid_argument("The performance report is invalid."); }

}  // namespace

// The reference points into the given value, so the caller must keep that value alive while
// reading members.
const ChainObject& object(const ChainValue& value) {
  if (value.objectValue() == nullptr) invalid();
  return *value.objectValue();
}

const ChainValue& member(const ChainObject& object, std::string_view key) {
  const ChainValue* found = object.find(key);
  if (found == nullptr) invalid();
  return *found;
}

double numberMember(const ChainObject& object, std::string_view key) {
  const auto number = member(object, key).doubleValue();
  if (!number) invalid();
  return *number;
}

// Only absence gives nothing; a member that is present but isn't a number still throws, through
// numberMember.
std::optional<double> optionalNumberMember(const ChainObject& object, std::string_view key) {
  if (!object.contains(key)) return std::nullopt;
  return numberMember(object, key);
}

std::int64_t integerMember(const ChainObject& object, std::string_view key) {
  const auto integer = member(object, key).intValue();
  if (!integer) invalid();
  return *integer;
}

bool booleanMember(const ChainObject& object, std::string_view key) {
  const auto flag = member(object, key).boolValue();
  if (!flag) invalid();
  return *flag;
}

std::string textMember(const ChainObject& object, std::string_view key) {
  const std::string* text = member(object, key).stringValue();
  if (text == nullptr) invalid();
  return *text;
}

// Unlike textMember, which copies, this hands out a reference into the object.
const ChainValue::Array& arrayMember(const ChainObject& object, std::string_view key) {
  const ChainValue::Array* array = member(object, key).arrayValue();
  if (array == nullptr) invalid();
  return *array;
}

}  // namespace NativePerformanceJSON
