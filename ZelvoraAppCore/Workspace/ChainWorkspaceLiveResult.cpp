/*
 * Builds the result of a live evaluation from its JSON record, handing the snapshot and each
 * parameter to their own readers.
 */
#include "Workspace/ChainWorkspaceLiveResult.hpp"

#include "Engine/JSONRecordReader.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {

ChainWorkspaceLiveResult ChainWorkspaceLiveResult::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  ChainWorkspaceLiveResult result;
  result.snapshot = canvasSnapshotFromJSON(record.value("snapshot"));
  result.records = record.anyValue("records");
  result.graphCoupling = record.optionalValue("graphCoupling");
  const EngineJSON::Array& parameters = record.array("parameters");
  // Order is kept, as it is the panel's display order. The index joins the path, so an error in
  // the third parameter points to index 2.
  for (std::size_t index = 0; index < parameters.size(); ++index)
    result.parameters.push_back(ChainWorkspaceLiveParameter::fromJSON(parameters[index], record.pathOf("parameters", index)));
  result.accepted = record.boolean("accepted");
  result.changed = record.boolean("changed");
  return result;
}

} // namespace zelvora
