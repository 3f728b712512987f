#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsDocumentLiveRecord.hpp"
#include "Graphs/GraphsDocumentModeDraft.hpp"
#include "Graphs/RecoveredGraphsCoupling.hpp"
#include "Library/GraphsLibraryEntry.hpp"

namespace zelvora {

// Everything the user edits in a graphs document. Stored records decode strictly: a missing key
// or a wrong type fails the whole record; only a damaged live edge sample is dropped.
struct GraphsDocumentState {
  // The applied graph's drawing; its graphJSON is the graph.
  ChainCanvasSnapshot graph;
  // The source editor's text, possibly not applied yet.
  std::string editorText;
  // The graph text last applied or generated.
  std::string editorGraphText;
  bool weighted = false;
  // None lets the canvas fit the graph.
  std::optional<ChainBounds> viewport;
  std::string name;
  // The polar grid's division count.
  std::int64_t angularDivisionsPreference = 12;
  // "right" or "up".
  std::string polarAxisPreference;
  // One per declared parameter, in parameter order.
  std::vector<GraphsDocumentLiveRecord> liveRecords;
  // The parked content of the coordinate mode not shown, keyed by mode.
  std::map<std::string, GraphsDocumentModeDraft> modeDrafts;
  // Stored under "graphCoupling", always written.
  RecoveredGraphsCoupling _graphCoupling;
  // A UUID text naming this piece of work.
  std::string identityToken = newGraphsIdentityToken();
  // The sample the work started from; "" when none.
  std::string basedOnName;
  std::optional<GraphsLibraryEntry> libraryEntry;

  const std::optional<GraphsCoupling>& graphCoupling() const { return _graphCoupling.wrappedValue; }
  void setGraphCoupling(std::optional<GraphsCoupling> coupling) { _graphCoupling.wrappedValue = std::move(coupling); }

  // Throws EngineJSON::DecodingError naming the member at path, or the snapshot reader's error.
  static GraphsDocumentState fromJSON(const EngineJSON& value, const std::string& path = "");
  // Throws ChainGraphError for a number that is not finite.
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsDocumentState&, const GraphsDocumentState&) = default;
};

} // namespace zelvora
