/*
 * Converts stored JSON values to texts, truth values and numbers by script-like rules, and
 * rewrites numbers and id lists in one uniform shape. There are two routes to a number:
 * numericValue accepts only JSON numbers through numberOf, while coercedNumber also takes other
 * kinds and falls back to parsing their textForm. The trimmedText reading applies isTruthy before
 * textForm, and stateIDList builds on it together with uniqued. Both integerValue and
 * canonicalJSON write their numbers through jsonNumber, so equal doubles come out alike.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

#include "Dynamics/ChainDynamicsMetadata.hpp"
#include "Engine/EngineJSONNumber.hpp"
#include "Export/ChainJavaScriptJSON.hpp"
#include "ExactValues/TextWhitespace.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora::ChainDynamicsMetadata {

namespace {

// The double of an integer or a decimal (a decimal read from its text in full); nothing for
// every other kind.
std::optional<double> numberOf(const EngineJSON& value) {
  // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
  if (const std::int64_t* integer = value.integerPayload()) return static_cast<double>(*integer);
  if (const ExactDecimal* decimal = value.decimalPayload()) return CLocaleNumber::parseDouble(decimal->plainText());
  return std::nullopt;
}

// Expects the digits without their prefix, so "ff" in base 16 gives 255. A sign, a leftover
// character or a value beyond 64 bits gives nothing.
std::optional<double> prefixedInteger(std::string_view digits, int base) {
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || error != std::errc() || at != end) return std::nullopt;
  return static_cast<double>(value);
}

std::optional<double> notNaN(std::optional<double> value) {
  if (value && std::isnan(*value)) return std::nullopt;
  return value;
}

} // namespace

std::string numberText(double value) { return ChainJavaScriptJSON::numberText(value); }

std::string textForm(const EngineJSON* value) {
  if (value == nullptr) return "undefined";
  switch (value->kind()) {
  case EngineJSON::Kind::boolean:
    return *value->boolPayload() ? "true" : "false";
  case EngineJSON::Kind::integer:
    return numberText(static_cast<double>(*value->integerPayload()));
  case EngineJSON::Kind::decimal: {
    if (const std::optional<double> number = numberOf(*value)) return numberText(*number);
    // Reached only when the decimal's text does not parse as a double; its digits are then used
    // unchanged.
    return value->decimalPayload()->plainText();
  }
  case EngineJSON::Kind::string:
    return *value->stringPayload();
  case EngineJSON::Kind::array: {
    std::string joined;
    // The flag is needed because the joined text can still be empty after the first element:
    // [null, 1] must give ",1", which a test for an empty text would turn into "1".
    bool first = true;
    for (const EngineJSON& element : *value->arrayPayload()) {
      if (!first) joined += ',';
      first = false;
      if (!element.isNull()) joined += textForm(&element);
    }
    return joined;
  }
  case EngineJSON::Kind::object:
    return "[object Object]";
  case EngineJSON::Kind::null:
    break;
  }
  return "null";
}

bool isTruthy(const EngineJSON* value) {
  if (value == nullptr || value->isNull()) return false;
  if (const bool* flag = value->boolPayload()) return *flag;
  if (const std::int64_t* integer = value->integerPayload()) return *integer != 0;
  if (const ExactDecimal* decimal = value->decimalPayload()) return !decimal->isZero();
  if (const std::string* text = value->stringPayload()) return !text->empty();
  return true;
}

std::string trimmedText(const EngineJSON* value, std::string_view defaultText) {
  // Truthiness is tested before trimming, so a text of blanks only gives an empty text and not the
  // default.
  if (!isTruthy(value)) return std::string(defaultText);
  return trimmingWhitespace(textForm(value));
}

std::optional<double> coercedNumber(const EngineJSON* value) {
  if (value != nullptr) {
    if (value->integerPayload() != nullptr) return numberOf(*value);
    // A decimal without a double value does not return here but goes on to the text route below.
    if (value->decimalPayload() != nullptr)
      if (const std::optional<double> number = numberOf(*value)) return notNaN(number);
    if (const bool* flag = value->boolPayload()) return *flag ? 1.0 : 0.0;
    if (value->isNull()) return 0.0;
  }
  // Arrays are read through their joined text, so [5] gives 5 and an empty array gives 0. An
  // absent value goes on as the text "undefined".
  const std::string text = trimmingWhitespace(textForm(value));
  if (text.empty()) return 0.0;
  if (text.size() >= 2 && text[0] == '0') {
    // Setting this bit turns an ASCII capital into its small letter, so "0X1F" and "0x1f" both
    // give 31.
    const char prefix = static_cast<char>(text[1] | 0x20);
    const std::string_view digits = std::string_view(text).substr(2);
    if (prefix == 'x') return prefixedInteger(digits, 16);
    if (prefix == 'b') return prefixedInteger(digits, 2);
    if (prefix == 'o') return prefixedInteger(digits, 8);
  }
  return notNaN(CLocaleNumber::parseDouble(text));
}

std::optional<double> numericValue(const EngineJSON* value) {
  if (value == nullptr) return std::nullopt;
  return numberOf(*value);
}

EngineJSON jsonNumber(double value) {
  try {
    // A double that the encoder refuses is turned into JSON null here, so callers need not catch
    // anything for it.
    return engineJSONNumber(value);
  } catch (const EngineJSON::EncodingError&) {
    return EngineJSON();
  }
}

std::optional<EngineJSON> integerValue(const EngineJSON* value, double minimum) {
  const std::optional<double> number = numericValue(value);
  // The finite test is needed because an infinity equals its own truncation and would otherwise
  // pass as whole. With a minimum of 1, 3.0 is accepted while 3.5 and 0 are not.
  if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number < minimum) return std::nullopt;
  return jsonNumber(*number);
}

std::optional<EngineJSON> canonicalJSON(const EngineJSON* value) {
  if (value == nullptr) return std::nullopt;
  switch (value->kind()) {
  case EngineJSON::Kind::integer:
  case EngineJSON::Kind::decimal: {
    const std::optional<double> number = numberOf(*value);
    return number ? jsonNumber(*number) : EngineJSON();
  }
  case EngineJSON::Kind::array: {
    EngineJSON::Array elements;
    elements.reserve(value->arrayPayload()->size());
    // The recursive call gets the address of a real element, so it returns a value and can be
    // dereferenced at once.
    for (const EngineJSON& element : *value->arrayPayload()) elements.push_back(*canonicalJSON(&element));
    return EngineJSON(std::move(elements));
  }
  case EngineJSON::Kind::object: {
    EngineJSON::Object members;
    for (const auto& [key, member] : *value->objectPayload()) members.emplace(key, *canonicalJSON(&member));
    return EngineJSON(std::move(members));
  }
  case EngineJSON::Kind::boolean:
  case EngineJSON::Kind::string:
  case EngineJSON::Kind::null:
    break;
  }
  return *value;
}

// Elements are trimmed before repeats are dropped, so [" a ", "a", 0, 7] gives "a" and "7"; the 0
// is untruthy and disappears.
std::vector<std::string> stateIDList(const EngineJSON* value) {
  std::vector<std::string> texts;
  if (value == nullptr || value->arrayPayload() == nullptr) return texts;
  for (const EngineJSON& element : *value->arrayPayload())
    if (std::string text = trimmedText(&element, ""); !text.empty()) texts.push_back(std::move(text));
  return uniqued(std::move(texts));
}

std::vector<std::string> uniqued(std::vector<std::string> texts) {
  std::set<std::string, std::less<>> seen;
  std::vector<std::string> kept;
  kept.reserve(texts.size());
  // The set keeps its own copy of each text, which is why the text itself can then be moved into
  // the result.
  for (std::string& text : texts)
    if (seen.insert(text).second) kept.push_back(std::move(text));
  return kept;
}

} // namespace zelvora::ChainDynamicsMetadata
