/*
 * Writes a starting mass in two JSON forms. engineValue() goes one way, since it drops latex,
 * while jsonValue() and fromJSON() mirror each other and must change together.
 */
#include "Tools/ChainStartingMass.hpp"

#include "Engine/ChainCanonicalCodec.hpp"
#include "Engine/JSONRecordReader.hpp"
#include "Tools/RationalEngineJSON.hpp"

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

// All four members are strings bound by position, so a swapped pair would compile and mix up the
// fields.
ChainStartingMass ChainStartingMass::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {record.string("stateId"), record.string("latex"), record.string("numerator"), record.string("denominator")};
}

} // namespace zelvora
