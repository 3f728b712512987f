#pragma once

#include <optional>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Workspace/ChainWorkspaceLiveParameter.hpp"

namespace zelvora {

// The outcome of a live-parameter edit of a generated chain.
struct ChainWorkspaceLiveResult {
  ::ChainCanvasSnapshot snapshot;
  // The live records after the edit, as one array.
  EngineJSON records;
  std::optional<EngineJSON> graphCoupling;
  std::vector<ChainWorkspaceLiveParameter> parameters;
  bool accepted = false;
  bool changed = false;

  // "graphCoupling" missing or null gives none; the rest is required. Throws
  // EngineJSON::DecodingError, or the snapshot reader's error.
  static ChainWorkspaceLiveResult fromJSON(const EngineJSON& value);
};

} // namespace zelvora
