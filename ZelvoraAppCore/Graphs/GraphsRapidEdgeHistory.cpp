/*
 * Reads and writes the rapid-edge menu state as a JSON object; without a source node, jsonValue
 * leaves "sourceID" out instead of writing null, which fromJSON accepts as no source.
 */
#include "Graphs/GraphsRapidEdgeHistory.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

GraphsRapidEdgeHistory GraphsRapidEdgeHistory::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return {record.boolean("open"), record.optionalString("sourceID"), record.boolean("replacingSource"), record.string("error")};
}

EngineJSON GraphsRapidEdgeHistory::jsonValue() const {
  EngineJSON::Object members{{"error", EngineJSON(error)}, {"open", EngineJSON(open)}, {"replacingSource", EngineJSON(replacingSource)}};
  if (sourceID) members.emplace("sourceID", EngineJSON(*sourceID));
  return EngineJSON(std::move(members));
}

} // namespace zelvora
