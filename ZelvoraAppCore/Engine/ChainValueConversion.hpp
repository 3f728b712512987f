#pragma once
// The two JSON values of the application, each as the other. Entering the chain model, an
// EngineJSON number keeps its text (an integer in decimal, an exact decimal in plain digits with
// "."); this direction never fails. Leaving it, a number text that is a signed 64-bit integer
// (optional sign, digits only) becomes an integer and any other a decimal read exactly; a text
// that is neither throws ChainSourceError "Invalid numerical engine JSON value.". Pure.

#include "Chain/ChainValue.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

ChainValue chainValueFromEngineJSON(const EngineJSON& value);
ChainValue::Array chainValueArrayFromEngineJSON(const EngineJSON::Array& elements);
ChainObject chainValueObjectFromEngineJSON(const EngineJSON::Object& members);

EngineJSON engineJSONFromChainValue(const ChainValue& value);
EngineJSON::Object engineJSONObjectFromChainValue(const ChainObject& members);

} // namespace zelvora
