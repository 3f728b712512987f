#include "Workspace/WorkspaceViewColor.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

WorkspaceViewColor WorkspaceViewColor::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {record.string("normalized"), record.string("hex"), record.boolean("isName")};
}

} // namespace zelvora
