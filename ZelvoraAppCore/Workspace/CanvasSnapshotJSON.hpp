#pragma once

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A canvas snapshot held in an engine JSON value (its own JSON form). Throws as the snapshot's
// reader does.
::ChainCanvasSnapshot canvasSnapshotFromJSON(const EngineJSON& value);

} // namespace zelvora
