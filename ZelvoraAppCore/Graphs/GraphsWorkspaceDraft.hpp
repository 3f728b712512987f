#pragma once

#include <cstdint>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsDocumentRecovery.hpp"
#include "Graphs/GraphsPreferencesSnapshot.hpp"

namespace zelvora {

// The graphs workspace as the last closed window left it, for the first window of the next start:
// the document's recovery record, the view preferences and whether the canvas was expanded.
struct GraphsWorkspaceDraft {
  // The only format version written and read.
  static constexpr std::int64_t currentVersion = 1;

  std::int64_t version = currentVersion;
  GraphsDocumentRecovery recovery;
  GraphsPreferencesSnapshot preferences;
  bool canvasExpanded = false;

  // {"canvasExpanded", "preferences", "recovery", "version"}. Throws the preferences' encoding
  // error for a curve strength that is not finite.
  EngineJSON jsonValue() const;
  // All four members are required with their types; others are ignored. The version is not
  // checked here. Throws EngineJSON::DecodingError naming the member, or a nested reader's error.
  static GraphsWorkspaceDraft fromJSON(const EngineJSON& value);

  friend bool operator==(const GraphsWorkspaceDraft&, const GraphsWorkspaceDraft&) = default;
};

} // namespace zelvora
