#pragma once

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A canvas snapshot held in an engine JSON value (its own JSON form). Throws as the snapshot's
// reader does.
::ChainCanvasSnapshot canvasSnapshotFromJSON(const EngineJSON& value);
// The snapshot's own JSON form as an engine JSON value. Throws ChainGraphError for a number that
// is not finite.
EngineJSON canvasSnapshotJSON(const ::ChainCanvasSnapshot& snapshot);

} // namespace zelvora
