#pragma once

#include <optional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A freshly built preset chain: its drawing and, for the live random families, its coupling.
struct ChainWorkspaceBuiltGraph {
  ::ChainCanvasSnapshot snapshot;
  std::optional<EngineJSON> graphCoupling;

  // "snapshot" required; "graphCoupling" missing or null gives none. Throws
  // EngineJSON::DecodingError, or the snapshot reader's error.
  static ChainWorkspaceBuiltGraph fromJSON(const EngineJSON& value);
};

} // namespace zelvora
