/*
 * Carries the fraction through JSON as two strings, so long integers lose no digits.
 */
#include "Tools/ChainExactMass.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainExactMass::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"numerator", EngineJSON(numerator)}, {"denominator", EngineJSON(denominator)}});
}

ChainExactMass ChainExactMass::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // Braces evaluate left to right, so a bad numerator is reported first.
  return {record.string("numerator"), record.string("denominator")};
}

} // namespace zelvora
