#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsDocumentLiveRecord.hpp"
#include "Graphs/RecoveredGraphsCoupling.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora {

// The parked content of one coordinate mode while the other is shown: a document state without
// drafts, its coordinate preferences under their own names.
struct GraphsDocumentModeDraft {
  ChainCanvasSnapshot graph;
  std::string editorText;
  std::string editorGraphText;
  bool weighted = false;
  std::optional<ChainBounds> viewport;
  std::string name;
  std::int64_t angularDivisions = 12;
  std::string polarAxis;
  std::vector<GraphsDocumentLiveRecord> liveRecords;
  RecoveredGraphsCoupling _graphCoupling;
  std::string identityToken = newGraphsIdentityToken();
  std::string basedOnName;
  std::optional<GraphsLibraryEntry> libraryEntry;

  const std::optional<GraphsCoupling>& graphCoupling() const { return _graphCoupling.wrappedValue; }

  // Throws as GraphsDocumentState's reader does.
  static GraphsDocumentModeDraft fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsDocumentModeDraft&, const GraphsDocumentModeDraft&) = default;
};

} // namespace zelvora
