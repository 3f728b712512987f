#include "Workspace/CanvasSnapshotJSON.hpp"

#include "Engine/ChainValueConversion.hpp"

namespace zelvora {

::ChainCanvasSnapshot canvasSnapshotFromJSON(const EngineJSON& value) {
  return ::ChainCanvasSnapshot::fromJSON(chainValueFromEngineJSON(value));
}

} // namespace zelvora
