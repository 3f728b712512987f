/*
 * Stores one live record as four JSON strings and reads them back by the same keys, and also
 * generates the tokens that tell one piece of work from another.
 */
#include "Graphs/GraphsDocumentLiveRecord.hpp"

#include <QUuid>

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

// Gives a fresh 36-character UUID in upper case, with hyphens and no braces.
std::string newGraphsIdentityToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

GraphsDocumentLiveRecord GraphsDocumentLiveRecord::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  // The fields are filled by position, so this order must match their declaration order in the
  // struct.
  return {record.string("name"), record.string("declaredSource"), record.string("liveValue"), record.string("liveExpression")};
}

EngineJSON GraphsDocumentLiveRecord::jsonValue() const {
  return EngineJSON(EngineJSON::Object{{"declaredSource", EngineJSON(declaredSource)},
                                       {"liveExpression", EngineJSON(liveExpression)},
                                       {"liveValue", EngineJSON(liveValue)},
                                       {"name", EngineJSON(name)}});
}

} // namespace zelvora
