#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryBaseline.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

namespace zelvora {

// The chain workspace as the last closed window left it, for the first window of the next start.
struct ChainWorkspaceDraft {
  // The only format version written and read.
  static constexpr std::int64_t currentVersion = 1;

  std::int64_t version = currentVersion;
  // The current chain with its editor text.
  ChainWorkspaceDocument::ModeDraft active;
  // The parked chains by coordinate mode.
  std::map<std::string, ChainWorkspaceDocument::ModeDraft> modes;
  ChainWorkspaceViewPreferencesSnapshot preferences;
  // The library baseline of the active chain's identity.
  ChainLibraryBaseline baseline;
  std::optional<EngineJSON> liveParameters;
  std::optional<::ChainBounds> viewport;
  std::string polarAxis;
  bool canvasExpanded = false;

  // Absent optionals write no member. Throws EngineJSON::EncodingError (or the snapshot writer's
  // error) for a number that is not finite.
  EngineJSON jsonValue() const;
  // Required members must be there with their types; a missing or null optional is absent.
  // Throws EngineJSON::DecodingError naming the member, or the snapshot reader's error. The
  // version is not checked here.
  static ChainWorkspaceDraft fromJSON(const EngineJSON& value);

  friend bool operator==(const ChainWorkspaceDraft&, const ChainWorkspaceDraft&) = default;
};

} // namespace zelvora
