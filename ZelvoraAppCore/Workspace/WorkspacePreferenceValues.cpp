/*
 * Turns a stored JSON value into a curve strength or a text by dispatching on its kind. Strings on
 * the number path are trimmed, then read as a prefixed integer or a decimal, with NaN marking
 * unreadable text until the final clamp swaps it for the fallback. Arrays are first joined by the
 * text path and then read like a string.
 */
#include "Workspace/WorkspacePreferenceValues.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora::WorkspacePreferenceValues {
namespace {

constexpr double fallback = 0.55;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// An optional sign and at least one digit of the base; "-" lets only zero through.
std::optional<std::uint64_t> unsignedInteger(std::string_view text, unsigned base) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'z')
      digit = static_cast<unsigned>(c - 'a') + 10;
    else if (c >= 'A' && c <= 'Z')
      digit = static_cast<unsigned>(c - 'A') + 10;
    else
      return std::nullopt;
    if (digit >= base) return std::nullopt;
    if (negative) {
      if (digit != 0) return std::nullopt;
      continue;
    }
    // The limit is divided before value is multiplied, so the test itself cannot wrap. For base 16
    // and digit 15 it is 2^60 - 1, which gives exactly 2^64 - 1.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

double decimalReading(std::string_view text) { return CLocaleNumber::parseDoubleInRange(text).value_or(notANumber); }

double stringNumber(const std::string& string) {
  const std::string trimmed = trimmingWhitespace(string);
  const std::string_view text = trimmed;
  if (text.empty()) return 0;
  // "0" and "0.5" go on to the decimal reading, and so does "-0x1", because the prefix must come
  // first. A bare "0x" has no digits and becomes NaN.
  if (text.size() >= 2 && text[0] == '0') {
    unsigned base = 0;
    switch (text[1]) {
    case 'x': case 'X': base = 16; break;
    case 'b': case 'B': base = 2; break;
    case 'o': case 'O': base = 8; break;
    default: break;
    }
    if (base != 0) {
      const auto integer = unsignedInteger(text.substr(2), base);
      return integer ? static_cast<double>(*integer) : notANumber;
    }
  }
  return decimalReading(text);
}

double clamped(double raw) {
  // Must precede the clamp, which would turn positive infinity into 1 and let NaN through, since
  // comparisons with NaN are false.
  if (!std::isfinite(raw)) return fallback;
  return std::max(std::min(raw, 1.0), 0.0);
}

} // namespace

double number(const std::optional<EngineJSON>& value) {
  if (!value) return fallback;
  switch (value->kind()) {
  case EngineJSON::Kind::object: return fallback;
  case EngineJSON::Kind::null: return 0;
  case EngineJSON::Kind::boolean: return *value->boolPayload() ? 1 : 0;
  case EngineJSON::Kind::integer: return clamped(static_cast<double>(*value->integerPayload()));
  case EngineJSON::Kind::decimal: return clamped(decimalReading(value->decimalPayload()->plainText()));
  case EngineJSON::Kind::string: return clamped(stringNumber(*value->stringPayload()));
  // An empty array joins to "" and so gives 0, not the fallback; ["0.3"] reads as 0.3.
  case EngineJSON::Kind::array: return clamped(stringNumber(text(value)));
  }
  return fallback;
}

std::string text(const std::optional<EngineJSON>& value) {
  if (!value) return "";
  switch (value->kind()) {
  case EngineJSON::Kind::null: return "";
  case EngineJSON::Kind::boolean: return *value->boolPayload() ? "true" : "false";
  case EngineJSON::Kind::integer: return std::to_string(*value->integerPayload());
  case EngineJSON::Kind::decimal: return value->decimalPayload()->plainText();
  case EngineJSON::Kind::string: return *value->stringPayload();
  case EngineJSON::Kind::object: return "[object Object]";
  case EngineJSON::Kind::array: {
    std::string joined;
    bool first = true;
    for (const EngineJSON& element : *value->arrayPayload()) {
      if (!first) joined += ',';
      first = false;
      // Nested arrays flatten through the recursion, and a null element leaves its place empty:
      // [1,[2,null]] becomes "1,2,".
      joined += text(element);
    }
    return joined;
  }
  }
  return "";
}

// Each payload pointer is null for other kinds, so a check applies only to its own kind. The
// strings "0" and "false" are therefore kept, as is [0], which gives "0".
std::string truthyText(const std::optional<EngineJSON>& value) {
  if (!value || value->isNull()) return "";
  if (const bool* flag = value->boolPayload(); flag != nullptr && !*flag) return "";
  if (const std::int64_t* integer = value->integerPayload(); integer != nullptr && *integer == 0) return "";
  if (const ExactDecimal* decimal = value->decimalPayload(); decimal != nullptr && decimal->isZero()) return "";
  return text(value);
}

} // namespace zelvora::WorkspacePreferenceValues
