/*
 * Reads and builds the tagged JSON values that the simulation records are made of. The readers
 * take a possibly null pointer and answer null, an empty list or an empty optional for a wrong
 * shape, so lookups can be chained without checks in between; canonicalRational is the one that
 * throws instead. Pointers and references they return point into the argument, which must outlive
 * them. The builders go the other way and wrap plain values in their tagged form.
 */
#include "Simulation/SimulationCanonicalValues.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationTexts.hpp"
#include "Text/CLocaleNumber.hpp"

namespace zelvora {

namespace {

// Shared gate of the readers below: a null pointer, a value of another type and an empty object
// are all treated as absent.
bool isNonemptyObject(const EngineJSON* value) {
  return value != nullptr && value->objectPayload() != nullptr && !value->objectPayload()->empty();
}

const std::string* stringMember(const EngineJSON& value, std::string_view name) {
  const EngineJSON* member = value.member(name);
  return member != nullptr ? member->stringPayload() : nullptr;
}

// Empty only when a component has no number-like text. Texts that are present but unusable are
// left to ExactRational::fromTexts.
std::optional<ExactRational> rationalOfComponents(const EngineJSON& value) {
  const auto numerator = numberText(value.member("numerator"));
  const auto denominator = numberText(value.member("denominator"));
  if (!numerator || !denominator) return std::nullopt;
  return ExactRational::fromTexts(*numerator, *denominator);
}

} // namespace

const EngineJSON* canonicalObjectFieldLookup(const EngineJSON* value, std::string_view name) {
  if (!isNonemptyObject(value)) return nullptr;
  const EngineJSON* fields = value->member("fields");
  if (fields == nullptr || fields->arrayPayload() == nullptr) return nullptr;
  for (const EngineJSON& field : *fields->arrayPayload()) {
    const EngineJSON::Array* pair = field.arrayPayload();
    // Entries that are not a two-item list starting with this name are skipped rather than
    // reported, and the first match wins over later repeats.
    if (pair != nullptr && pair->size() == 2 && (*pair)[0].isString(name)) return &(*pair)[1];
  }
  return nullptr;
}

const EngineJSON* canonicalValueMember(const EngineJSON* value) {
  return isNonemptyObject(value) ? value->member("value") : nullptr;
}

const EngineJSON::Array& canonicalArrayItems(const EngineJSON* value) {
  // The static list lets a reference be returned even when there is nothing to refer to in the
  // argument.
  static const EngineJSON::Array empty;
  if (!isNonemptyObject(value)) return empty;
  const EngineJSON* items = value->member("items");
  return items != nullptr && items->arrayPayload() != nullptr ? *items->arrayPayload() : empty;
}

// Accepts one optional sign and then digits only: "+5" gives 5, while "", "-", "+-5" and "1.5"
// give nothing.
std::optional<std::int64_t> canonicalIntegerValue(const EngineJSON* value) {
  const EngineJSON* member = canonicalValueMember(value);
  const std::string* text = member != nullptr ? member->stringPayload() : nullptr;
  if (text == nullptr) return std::nullopt;
  std::string_view digits = *text;
  const bool negative = !digits.empty() && digits.front() == '-';
  // std::from_chars does not accept a leading "+", so the sign is taken off here and only a minus
  // is put back.
  if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Read with the sign so that the most negative value fits.
  const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
  std::int64_t integer = 0;
  const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), integer);
  // Overflow ends here: "9223372036854775808" gives nothing, while "-9223372036854775808" is still
  // read.
  if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
  return integer;
}

// Tries the forms from most to least specific. A tagged rational whose components are not both
// strings is not rejected at once but falls through to the plain reading at the end, which also
// takes integers and objects with a string "value".
ExactRational canonicalRational(const EngineJSON& value) {
  if (const std::string* type = stringMember(value, "$type"); type != nullptr) {
    if (*type == "rational" || *type == "rational-with-coprime-proof") {
      const std::string* numerator = stringMember(value, "numerator");
      const std::string* denominator = stringMember(value, "denominator");
      if (numerator != nullptr && denominator != nullptr) return ExactRational::fromTexts(*numerator, *denominator);
    }
    if (*type == "object") {
      // A canonical object keeps its members in a field list, so it is decoded first to make
      // numerator and denominator direct members.
      if (auto rational = rationalOfComponents(ChainCanonicalCodec::decode(value))) return *rational;
      throw NativeSimulationError::invalid("Invalid canonical rational.");
    }
  }
  if (auto rational = rationalOfComponents(value)) return *rational;
  throw NativeSimulationError::invalid("Invalid canonical rational.");
}

EngineJSON canonicalObject(std::vector<std::pair<std::string, EngineJSON>> fields) {
  return ChainCanonicalCodec::objectValue(std::move(fields));
}

EngineJSON canonicalSortedObject(const EngineJSON::Object& members) {
  std::vector<std::string> names;
  names.reserve(members.size());
  for (const auto& member : members) names.push_back(member.first);
  // Only the names are sorted; the values are looked up afterwards, so the result does not depend
  // on the order in which the members are stored.
  sortTexts(names);
  std::vector<std::pair<std::string, EngineJSON>> fields;
  fields.reserve(names.size());
  for (std::string& name : names) {
    // The value is copied before the name is moved, because the lookup still needs the name.
    EngineJSON value = members.find(name)->second;
    fields.emplace_back(std::move(name), std::move(value));
  }
  return canonicalObject(std::move(fields));
}

EngineJSON canonicalArray(EngineJSON::Array items) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("array")}, {"items", EngineJSON(std::move(items))}});
}

EngineJSON canonicalString(std::string text) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("string")}, {"value", EngineJSON(std::move(text))}});
}

EngineJSON numberJSON(double value) {
  if (!std::isfinite(value)) return EngineJSON();
  // 2^63 is exact as a double; every integral double below it converts exactly.
  constexpr double limit = 9223372036854775808.0;
  // The upper bound is exclusive because 2^63 itself does not fit and converting it would be
  // undefined; -2^63 does fit.
  if (value == std::trunc(value) && value >= -limit && value < limit) return EngineJSON(static_cast<std::int64_t>(value));
  const CLocaleNumber::ShortestDecimal shortest = CLocaleNumber::shortestDecimal(value);
  mpz_class significand(shortest.digits, 10);
  if (value < 0) significand = -significand;
  // The digits become a whole significand, so the exponent drops by the digits after the first:
  // 1.25 has digits "125" and exponent 0, giving 125 and 0 - 2 = -2. The size is cast to a signed
  // type before the subtraction so that it cannot wrap.
  return EngineJSON(ExactDecimal(significand, shortest.exponent - static_cast<std::int32_t>(shortest.digits.size() - 1)));
}

bool hasValueOtherThanOne(const std::map<std::string, ExactRational, std::less<>>& values) {
  return std::any_of(values.begin(), values.end(), [](const auto& entry) { return entry.second != ExactRational::one(); });
}

// Other items are dropped, so a position in the result need not match the position in the list.
std::vector<std::string> stringItems(const EngineJSON::Array& values) {
  std::vector<std::string> texts;
  for (const EngineJSON& value : values)
    if (const std::string* text = value.stringPayload()) texts.push_back(*text);
  return texts;
}

// Searches from the back and stops at the first match. The pointer refers into the list and is
// valid only as long as that element is.
const EngineJSON* lastObjectWithMember(const EngineJSON::Array& values, std::string_view member, std::string_view text) {
  for (auto value = values.rbegin(); value != values.rend(); ++value)
    if (value->memberIsString(member, text)) return &*value;
  return nullptr;
}

// Strings are passed on unchecked, so "abc" is returned as it stands; whoever parses the text has
// to reject it.
std::optional<std::string> numberText(const EngineJSON* value) {
  if (value == nullptr) return std::nullopt;
  if (const std::int64_t* integer = value->integerPayload()) return std::to_string(*integer);
  if (const std::string* text = value->stringPayload()) return *text;
  if (const std::string* text = stringMember(*value, "value")) return *text;
  return std::nullopt;
}

} // namespace zelvora
