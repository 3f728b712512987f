/*
 * Reads a library entry, decoding the snapshot into its own type while passing the coupling on as
 * plain JSON.
 */
#include "Workspace/ChainPreparedLibraryEntry.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {

ChainPreparedLibraryEntry ChainPreparedLibraryEntry::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {canvasSnapshotFromJSON(record.value("snapshot")), record.optionalValue("coupling")};
}

} // namespace zelvora
