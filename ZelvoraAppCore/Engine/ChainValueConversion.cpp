/*
 * Copies a JSON tree from one value type to the other, kind by kind, with the value, array and
 * object functions calling each other for nested content. Numbers are the one delicate part: they
 * travel as text, so a large or long decimal is never rounded through a double. The direction back
 * to EngineJSON can throw, and one unreadable number anywhere in the tree ends the whole
 * conversion.
 */
#include "Engine/ChainValueConversion.hpp"

#include <string>
#include <string_view>

#include "Engine/ChainSourceError.hpp"

namespace zelvora {

ChainValue chainValueFromEngineJSON(const EngineJSON& value) {
  switch (value.kind()) {
  case EngineJSON::Kind::boolean:
    return ChainValue::boolean(*value.boolPayload());
  case EngineJSON::Kind::integer:
    return ChainValue::number(std::to_string(*value.integerPayload()));
  case EngineJSON::Kind::decimal:
    return ChainValue::number(value.decimalPayload()->plainText());
  case EngineJSON::Kind::string:
    return ChainValue::string(*value.stringPayload());
  case EngineJSON::Kind::array:
    return ChainValue::array(chainValueArrayFromEngineJSON(*value.arrayPayload()));
  case EngineJSON::Kind::object:
    return ChainValue::object(chainValueObjectFromEngineJSON(*value.objectPayload()));
  case EngineJSON::Kind::null:
    break;
  }
  return ChainValue::null();
}

ChainValue::Array chainValueArrayFromEngineJSON(const EngineJSON::Array& elements) {
  ChainValue::Array converted;
  converted.reserve(elements.size());
  for (const EngineJSON& element : elements) converted.push_back(chainValueFromEngineJSON(element));
  return converted;
}

ChainObject chainValueObjectFromEngineJSON(const EngineJSON::Object& members) {
  ChainObject converted;
  for (const auto& [key, member] : members) converted.set(key, chainValueFromEngineJSON(member));
  return converted;
}

EngineJSON engineJSONFromChainValue(const ChainValue& value) {
  switch (value.kind()) {
  case ChainValue::Kind::boolean:
    return EngineJSON(*value.boolValue());
  case ChainValue::Kind::number: {
    // The integer reading goes first, so "5" becomes an integer and not a decimal. "2.5", or an
    // integer beyond 64 bits, falls through to the decimal.
    if (const std::optional<std::int64_t> integer = value.intValue()) return EngineJSON(*integer);
    // A JSON number, or one with a leading plus sign.
    std::string_view text = *value.numberLiteral();
    // "+2.5" is read as "2.5". The second test leaves "+-5" alone, since removing its plus would
    // turn it into the valid number "-5".
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    if (std::optional<ExactDecimal> decimal = ExactDecimal::fromText(text)) return EngineJSON(std::move(*decimal));
    throw ChainSourceError("Invalid numerical engine JSON value.");
  }
  case ChainValue::Kind::string:
    return EngineJSON(*value.stringValue());
  case ChainValue::Kind::array: {
    EngineJSON::Array converted;
    converted.reserve(value.arrayValue()->size());
    for (const ChainValue& element : *value.arrayValue()) converted.push_back(engineJSONFromChainValue(element));
    return EngineJSON(std::move(converted));
  }
  case ChainValue::Kind::object:
    return EngineJSON(engineJSONObjectFromChainValue(*value.objectValue()));
  case ChainValue::Kind::null:
    break;
  }
  return EngineJSON();
}

EngineJSON::Object engineJSONObjectFromChainValue(const ChainObject& members) {
  EngineJSON::Object converted;
  // A later member replaces an earlier one with the same key, and the result follows the map's key
  // order, not the order of members.
  for (const ChainObject::Member& member : members.members()) converted.insert_or_assign(member.key, engineJSONFromChainValue(member.value));
  return converted;
}

} // namespace zelvora
