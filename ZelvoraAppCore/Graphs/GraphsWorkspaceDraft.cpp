/*
 * Maps the workspace draft to one JSON object and back, leaving the recovery record and the
 * preferences to their own converters. Each nested reader also receives the path of its member
 * within the record.
 */
#include "Graphs/GraphsWorkspaceDraft.hpp"

#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON GraphsWorkspaceDraft::jsonValue() const {
  return EngineJSON(EngineJSON::Object{
      {"canvasExpanded", EngineJSON(canvasExpanded)},
      {"preferences", preferences.jsonValue()},
      {"recovery", recovery.jsonValue()},
      {"version", EngineJSON(version)},
  });
}

GraphsWorkspaceDraft GraphsWorkspaceDraft::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  // Designated initializers must follow the declaration order of the struct and are evaluated in
  // it, so a bad version is reported before a bad recovery.
  return GraphsWorkspaceDraft{
      .version = record.integer("version"),
      .recovery = GraphsDocumentRecovery::fromJSON(record.value("recovery"), record.pathOf("recovery")),
      .preferences = GraphsPreferencesSnapshot::fromJSON(record.value("preferences"), record.pathOf("preferences")),
      .canvasExpanded = record.boolean("canvasExpanded"),
  };
}

} // namespace zelvora
