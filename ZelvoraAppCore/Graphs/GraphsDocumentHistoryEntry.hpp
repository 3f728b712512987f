#pragma once

#include <optional>

#include "Engine/EngineJSON.hpp"
#include "Graphs/GraphsDocumentState.hpp"
#include "Graphs/GraphsRapidEdgeHistory.hpp"

namespace zelvora {

// One step of a graphs document's undo or redo list: a whole past state and, for steps of the
// rapid-edge tool, that tool's state of the moment.
struct GraphsDocumentHistoryEntry {
  GraphsDocumentState state;
  std::optional<GraphsRapidEdgeHistory> rapidEdge;

  // "rapidEdge" may be missing or null. Throws as the state's reader does.
  static GraphsDocumentHistoryEntry fromJSON(const EngineJSON& value, const std::string& path = "");
  EngineJSON jsonValue() const;

  friend bool operator==(const GraphsDocumentHistoryEntry&, const GraphsDocumentHistoryEntry&) = default;
};

} // namespace zelvora
