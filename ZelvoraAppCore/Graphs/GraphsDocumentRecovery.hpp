#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsDocumentHistoryEntry.hpp"
#include "Graphs/GraphsDocumentState.hpp"
#include "Library/GraphsLibraryBaseline.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora {

// The library identity confirmed for an identity token by a save.
struct GraphsDocumentIdentityAuthority {
  std::string name;
  std::string basedOnName;
  std::optional<GraphsLibraryEntry> libraryEntry;

  friend bool operator==(const GraphsDocumentIdentityAuthority&, const GraphsDocumentIdentityAuthority&) = default;
};

// The library entry saved when its coordinate mode was left.
struct GraphsDocumentCoordinateContinuation {
  std::string entryID;
  // The entry's updatedAt at the time.
  std::string savedAt;

  friend bool operator==(const GraphsDocumentCoordinateContinuation&, const GraphsDocumentCoordinateContinuation&) = default;
};

// A whole graphs document as the workspace draft keeps it. Every key is required.
struct GraphsDocumentRecovery {
  GraphsDocumentState state;
  // Oldest first.
  std::vector<GraphsDocumentHistoryEntry> undo;
  std::vector<GraphsDocumentHistoryEntry> redo;
  GraphsLibraryBaseline initialBaseline;
  // By identity token.
  std::map<std::string, GraphsLibraryBaseline> baselines;
  std::map<std::string, GraphsDocumentIdentityAuthority> authorities;
  // Library entry id to the name the document uses once that entry is no longer its target.
  std::map<std::string, std::string> invalidatedTargets;
  // By coordinate mode.
  std::map<std::string, GraphsDocumentCoordinateContinuation> coordinateContinuations;

  // Throws EngineJSON::DecodingError naming the member at path, or a nested reader's error.
  static GraphsDocumentRecovery fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsDocumentRecovery&, const GraphsDocumentRecovery&) = default;
};

} // namespace zelvora
