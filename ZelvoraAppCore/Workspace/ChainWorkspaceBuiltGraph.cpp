/*
 * Reads a built graph, decoding the snapshot into its own type while passing the coupling on as
 * plain JSON.
 */
#include "Workspace/ChainWorkspaceBuiltGraph.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {

ChainWorkspaceBuiltGraph ChainWorkspaceBuiltGraph::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  return {canvasSnapshotFromJSON(record.value("snapshot")), record.optionalValue("graphCoupling")};
}

} // namespace zelvora
