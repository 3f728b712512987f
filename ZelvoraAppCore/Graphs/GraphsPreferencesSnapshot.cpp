/*
 * Writes the view preferences as one flat JSON object and reads them back; the edge label member
 * is handled here, and WorkspaceViewPreferenceMembers adds or reads the others on the same object.
 */
#include "Graphs/GraphsPreferencesSnapshot.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Workspace/WorkspaceViewPreferenceMembers.hpp"

namespace zelvora {

EngineJSON GraphsPreferencesSnapshot::jsonValue() const {
  EngineJSON::Object object{{"edgeLabelDisplay", EngineJSON(edgeLabelDisplay)}};
  WorkspaceViewPreferenceMembers::write(*this, object);
  return EngineJSON(std::move(object));
}

GraphsPreferencesSnapshot GraphsPreferencesSnapshot::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  GraphsPreferencesSnapshot snapshot;
  snapshot.edgeLabelDisplay = record.string("edgeLabelDisplay");
  WorkspaceViewPreferenceMembers::read(record, snapshot);
  return snapshot;
}

} // namespace zelvora
