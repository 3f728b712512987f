#pragma once

#include <optional>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"

namespace zelvora {

// A library entry made ready to show: its drawing and its live coupling, if any.
struct ChainPreparedLibraryEntry {
  ::ChainCanvasSnapshot snapshot;
  std::optional<EngineJSON> coupling;

  // "snapshot" required; "coupling" missing or null gives none. Throws
  // EngineJSON::DecodingError, or the snapshot reader's error.
  static ChainPreparedLibraryEntry fromJSON(const EngineJSON& value);
};

} // namespace zelvora
