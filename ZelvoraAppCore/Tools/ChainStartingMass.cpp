#include "Tools/ChainStartingMass.hpp"

#include "Engine/ChainCanonicalCodec.hpp"
#include "Tools/RationalEngineJSON.hpp"
#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON ChainStartingMass::engineValue() const {
  return ChainCanonicalCodec::objectValue(
      {{"stateId", ChainCanonicalCodec::encode(EngineJSON(stateId), false)},
       {"probability", rationalEngineJSON(numerator, denominator)}});
}

EngineJSON ChainStartingMass::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"stateId", EngineJSON(stateId)},
                                       {"latex", EngineJSON(latex)},
                                       {"numerator", EngineJSON(numerator)},
                                       {"denominator", EngineJSON(denominator)}});
}

ChainStartingMass ChainStartingMass::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "ChainStartingMass");
  const auto text = [&members](std::string_view key) { return string(required(members, key), key); };
  return {text("stateId"), text("latex"), text("numerator"), text("denominator")};
}

} // namespace zelvora
