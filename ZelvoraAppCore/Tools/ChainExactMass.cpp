#include "Tools/ChainExactMass.hpp"

#include "Tools/ToolRecordJSON.hpp"

namespace zelvora {

EngineJSON ChainExactMass::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"numerator", EngineJSON(numerator)}, {"denominator", EngineJSON(denominator)}});
}

ChainExactMass ChainExactMass::fromJSON(const EngineJSON& value) {
  using namespace ToolRecordJSON;
  const EngineJSON::Object& members = object(value, "ChainExactMass");
  return {string(required(members, "numerator"), "numerator"), string(required(members, "denominator"), "denominator")};
}

} // namespace zelvora
