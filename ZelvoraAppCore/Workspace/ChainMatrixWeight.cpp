/*
 * Writes a weight as a JSON object and reads it back; both directions use the same keys and must
 * change together.
 */
#include "Workspace/ChainMatrixWeight.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainMatrixWeight::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"latex", EngineJSON(latex)}, {"approximate", EngineJSON(approximate)}});
}

ChainMatrixWeight ChainMatrixWeight::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {record.string("latex"), record.boolean("approximate")};
}

} // namespace zelvora
