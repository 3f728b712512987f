/*
 * Converts the parked content of a coordinate mode to and from JSON. Members that the document
 * state stores in the same form go through GraphsDocumentRecordFields, and the rest are handled
 * here. Reader and writer must use the same keys, since a written draft is read back by fromJSON.
 */
#include "Graphs/GraphsDocumentModeDraft.hpp"

#include "Graphs/GraphsDocumentRecordFields.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {

namespace Fields = GraphsDocumentRecordFields;

// The initializers must follow the member order of the struct, as C++ requires. The stored
// identityToken replaces the fresh one the struct would otherwise generate, so a draft keeps its
// identity across a save.
GraphsDocumentModeDraft GraphsDocumentModeDraft::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  return GraphsDocumentModeDraft{
      .graph = canvasSnapshotFromJSON(record.value("graph")),
      .editorText = record.string("editorText"),
      .editorGraphText = record.string("editorGraphText"),
      .weighted = record.boolean("weighted"),
      .viewport = Fields::viewport(record),
      .name = record.string("name"),
      .angularDivisions = record.integer("angularDivisions"),
      .polarAxis = record.string("polarAxis"),
      .liveRecords = Fields::liveRecords(record),
      ._graphCoupling = Fields::coupling(record),
      .identityToken = record.string("identityToken"),
      .basedOnName = record.string("basedOnName"),
      .libraryEntry = Fields::libraryEntry(record),
  };
}

EngineJSON GraphsDocumentModeDraft::jsonValue() const {
  EngineJSON::Object members{
      {"graph", canvasSnapshotJSON(graph)},
      {"editorText", EngineJSON(editorText)},
      {"editorGraphText", EngineJSON(editorGraphText)},
      {"weighted", EngineJSON(weighted)},
      {"name", EngineJSON(name)},
      {"angularDivisions", EngineJSON(angularDivisions)},
      {"polarAxis", EngineJSON(polarAxis)},
      {"identityToken", EngineJSON(identityToken)},
      {"basedOnName", EngineJSON(basedOnName)},
  };
  // Adds the remaining members, leaving out an absent viewport or library entry.
  Fields::write(members, viewport, liveRecords, _graphCoupling, libraryEntry);
  return EngineJSON(std::move(members));
}

} // namespace zelvora
