/*
 * Converts an undo or redo step to and from JSON, leaving the document state and the rapid-edge
 * state to their own converters and passing each its nested path.
 */
#include "Graphs/GraphsDocumentHistoryEntry.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

GraphsDocumentHistoryEntry GraphsDocumentHistoryEntry::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  GraphsDocumentHistoryEntry entry{GraphsDocumentState::fromJSON(record.value("state"), record.pathOf("state")), std::nullopt};
  if (const std::optional<EngineJSON> rapidEdge = record.optionalValue("rapidEdge"))
    entry.rapidEdge = GraphsRapidEdgeHistory::fromJSON(*rapidEdge, record.pathOf("rapidEdge"));
  return entry;
}

EngineJSON GraphsDocumentHistoryEntry::jsonValue() const {
  EngineJSON::Object members{{"state", state.jsonValue()}};
  // The key is left out when there is no tool state, which the reader accepts as none.
  if (rapidEdge) members.emplace("rapidEdge", rapidEdge->jsonValue());
  return EngineJSON(std::move(members));
}

} // namespace zelvora
