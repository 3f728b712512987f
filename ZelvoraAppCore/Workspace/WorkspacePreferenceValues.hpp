#pragma once

#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

// Lenient readings of one member of a stored preferences object, which may hold a value of any
// JSON kind or be missing (nothing). None of them fails.
namespace zelvora::WorkspacePreferenceValues {

// The value as a curve strength from 0 to 1, read the way a script converts a value to a number
// (booleans as 1 and 0, null and blank texts as 0, "0x", "0b" and "0o" prefixes, arrays through
// their text); 0.55 for nothing, an object, and anything that is no finite number.
double number(const std::optional<EngineJSON>& value);

// The value as text: "" for nothing and null, "true"/"false", plain decimal digits, strings as
// they are, arrays as their elements' texts joined by ",", objects as "[object Object]".
std::string text(const std::optional<EngineJSON>& value);

// As text, but "" for nothing, null, false and zero.
std::string truthyText(const std::optional<EngineJSON>& value);

} // namespace zelvora::WorkspacePreferenceValues
