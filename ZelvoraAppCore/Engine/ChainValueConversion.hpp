#pragma once
// Engine and stored JSON entering the chain model: EngineJSON values as ChainValue, whose numbers
// keep their text (an integer in decimal, an exact decimal in plain digits with "."). Pure; never
// fails.

#include "Chain/ChainValue.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

ChainValue chainValueFromEngineJSON(const EngineJSON& value);
ChainValue::Array chainValueArrayFromEngineJSON(const EngineJSON::Array& elements);
ChainObject chainValueObjectFromEngineJSON(const EngineJSON::Object& members);

} // namespace zelvora
