/*
 * Carries canvas snapshots between two JSON representations: reading converts the value directly,
 * writing goes through the snapshot's JSON text.
 */
#include "Workspace/CanvasSnapshotJSON.hpp"

#include "Engine/ChainValueConversion.hpp"

namespace zelvora {

::ChainCanvasSnapshot canvasSnapshotFromJSON(const EngineJSON& value) {
  return ::ChainCanvasSnapshot::fromJSON(chainValueFromEngineJSON(value));
}

EngineJSON canvasSnapshotJSON(const ::ChainCanvasSnapshot& snapshot) { return EngineJSON::decode(snapshot.jsonText()); }

} // namespace zelvora
