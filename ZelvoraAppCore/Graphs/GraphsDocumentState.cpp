/*
 * Converts the state of a graphs document to and from JSON, including the parked drafts of its
 * coordinate modes. The drafts are nested records with a reader and writer of their own, and the
 * members both records share go through GraphsDocumentRecordFields. The coordinate preferences are
 * stored here under longer keys than in a draft, so the two records cannot be read as each other.
 */
#include "Graphs/GraphsDocumentState.hpp"

#include "Graphs/GraphsDocumentRecordFields.hpp"
#include "Workspace/CanvasSnapshotJSON.hpp"

namespace zelvora {

namespace Fields = GraphsDocumentRecordFields;

GraphsDocumentState GraphsDocumentState::fromJSON(const EngineJSON& value, const std::string& path) {
  const JSONRecordReader record(value, path);
  std::map<std::string, GraphsDocumentModeDraft> drafts;
  // The key is required even when no mode is parked; jsonValue then writes an empty object.
  const EngineJSON& draftsValue = record.value("modeDrafts");
  const EngineJSON::Object* draftMembers = draftsValue.objectPayload();
  if (draftMembers == nullptr) throw EngineJSON::DecodingError("Expected an object at " + record.pathOf("modeDrafts") + ".");
  // The mode names are taken as they stand, and each is added to the path so that an error can
  // name the draft it came from. One unreadable draft fails the whole state.
  for (const auto& [mode, draft] : *draftMembers)
    drafts.emplace(mode, GraphsDocumentModeDraft::fromJSON(draft, record.pathOf("modeDrafts") + "." + mode));
  return GraphsDocumentState{
      .graph = canvasSnapshotFromJSON(record.value("graph")),
      .editorText = record.string("editorText"),
      .editorGraphText = record.string("editorGraphText"),
      .weighted = record.boolean("weighted"),
      .viewport = Fields::viewport(record),
      .name = record.string("name"),
      .angularDivisionsPreference = record.integer("angularDivisionsPreference"),
      .polarAxisPreference = record.string("polarAxisPreference"),
      .liveRecords = Fields::liveRecords(record),
      .modeDrafts = std::move(drafts),
      ._graphCoupling = Fields::coupling(record),
      .identityToken = record.string("identityToken"),
      .basedOnName = record.string("basedOnName"),
      .libraryEntry = Fields::libraryEntry(record),
  };
}

EngineJSON GraphsDocumentState::jsonValue() const {
  EngineJSON::Object drafts;
  // Drafts hold no drafts themselves, so the nesting ends after one level.
  for (const auto& [mode, draft] : modeDrafts) drafts.emplace(mode, draft.jsonValue());
  EngineJSON::Object members{
      {"graph", canvasSnapshotJSON(graph)},
      {"editorText", EngineJSON(editorText)},
      {"editorGraphText", EngineJSON(editorGraphText)},
      {"weighted", EngineJSON(weighted)},
      {"name", EngineJSON(name)},
      {"angularDivisionsPreference", EngineJSON(angularDivisionsPreference)},
      {"polarAxisPreference", EngineJSON(polarAxisPreference)},
      {"modeDrafts", EngineJSON(std::move(drafts))},
      {"identityToken", EngineJSON(identityToken)},
      {"basedOnName", EngineJSON(basedOnName)},
  };
  // Adds the shared members last; viewport and libraryEntry appear only if they are set.
  Fields::write(members, viewport, liveRecords, _graphCoupling, libraryEntry);
  return EngineJSON(std::move(members));
}

} // namespace zelvora
