#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "ExactValues/ExactRational.hpp"

namespace zelvora {

// Readers and builders of the engines' canonical tagged values as the simulation records use
// them. An absent value is a null pointer; readers answer pointers into their argument.

// The value of the first field of that name of a canonical object, or nothing. Its $type is not
// examined.
const EngineJSON* canonicalObjectFieldLookup(const EngineJSON* value, std::string_view name);
inline const EngineJSON* canonicalObjectField(const EngineJSON* value, std::string_view name) {
  return canonicalObjectFieldLookup(value, name);
}

// The member "value" of an object, whatever it holds, or nothing.
const EngineJSON* canonicalValueMember(const EngineJSON* value);

// The member "items" of an object when it is an array, else the empty list.
const EngineJSON::Array& canonicalArrayItems(const EngineJSON* value);

// The signed 64-bit integer of a value whose "value" is a decimal integer text, or nothing.
std::optional<std::int64_t> canonicalIntegerValue(const EngineJSON* value);

// The exact rational of a tagged rational, of a canonical object or plain object with numerator
// and denominator numbers, else throws NativeSimulationError "Invalid canonical rational.". The
// codec's and the exact values' failures pass through.
ExactRational canonicalRational(const EngineJSON& value);

// A canonical object of already canonical field values, in the given order.
EngineJSON canonicalObject(std::vector<std::pair<std::string, EngineJSON>> fields);
// A canonical object of the members, sorted in the standard text order.
EngineJSON canonicalSortedObject(const EngineJSON::Object& members);
EngineJSON canonicalArray(EngineJSON::Array items);
EngineJSON canonicalString(std::string text);

// A number of a written document formed from a double: an integer when the value is integral and
// within the signed 64-bit range, else the exact decimal of its shortest text; null when it is not
// finite.
EngineJSON numberJSON(double value);

// True when some value is not exactly 1; false for an empty map.
bool hasValueOtherThanOne(const std::map<std::string, ExactRational, std::less<>>& values);

// The string items of the list, in order.
std::vector<std::string> stringItems(const EngineJSON::Array& values);

// The last object of the list whose member is the string text, or nothing.
const EngineJSON* lastObjectWithMember(const EngineJSON::Array& values, std::string_view member, std::string_view text);

// The text of a number-like value: an integer's decimal text, a string, or an object's string
// "value"; nothing otherwise.
std::optional<std::string> numberText(const EngineJSON* value);

} // namespace zelvora
