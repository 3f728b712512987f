#include "Engine/ChainValueConversion.hpp"

#include <string>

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

} // namespace zelvora
