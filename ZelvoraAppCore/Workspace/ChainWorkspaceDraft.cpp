/*
 * Converts a workspace draft to a JSON object and back, using the same member names in both
 * directions. Nested parts convert themselves, and fromJSON passes most of them their path so that
 * an error can name the place. The version is carried through as read, so a caller has to compare
 * it before using the draft.
 */
#include "Workspace/ChainWorkspaceDraft.hpp"

#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainWorkspaceDraft::jsonValue() const {
  EngineJSON::Object parked;
  for (const auto& [mode, draft] : modes) parked.emplace(mode, draft.jsonValue());
  EngineJSON::Object object{
      {"version", EngineJSON(version)},
      {"active", active.jsonValue()},
      {"modes", EngineJSON(std::move(parked))},
      {"preferences", preferences.jsonValue()},
      {"baseline", baseline.jsonValue()},
      {"polarAxis", EngineJSON(polarAxis)},
      {"canvasExpanded", EngineJSON(canvasExpanded)},
  };
  // An empty optional adds no key at all, and fromJSON reads the missing key back as an empty
  // optional, so the round trip keeps the difference between absent and present.
  if (liveParameters) object.emplace("liveParameters", *liveParameters);
  if (viewport)
    object.emplace("viewport", EngineJSON(EngineJSON::Object{{"minX", engineJSONNumber(viewport->minX)},
                                                             {"minY", engineJSONNumber(viewport->minY)},
                                                             {"maxX", engineJSONNumber(viewport->maxX)},
                                                             {"maxY", engineJSONNumber(viewport->maxY)}}));
  return EngineJSON(std::move(object));
}

ChainWorkspaceDraft ChainWorkspaceDraft::fromJSON(const EngineJSON& value) {
  const JSONRecordReader record(value);
  ChainWorkspaceDraft draft;
  draft.version = record.integer("version");
  draft.active = ChainWorkspaceDocument::ModeDraft::fromJSON(record.value("active"), record.pathOf("active"));
  const EngineJSON& modes = record.value("modes");
  const JSONRecordReader modesRecord(modes, record.pathOf("modes"));
  // The mode key is added to the path, so an error inside one parked chain can be told from the
  // same error in another.
  for (const auto& [mode, parked] : *modes.objectPayload())
    draft.modes.emplace(mode, ChainWorkspaceDocument::ModeDraft::fromJSON(parked, modesRecord.pathOf(mode)));
  draft.preferences = ChainWorkspaceViewPreferencesSnapshot::fromJSON(record.value("preferences"), record.pathOf("preferences"));
  draft.baseline = ChainLibraryBaseline::fromJSON(record.value("baseline"));
  draft.liveParameters = record.optionalValue("liveParameters");
  // The viewport may be missing as a whole, but once present it needs all four bounds: one holding
  // only minX fails the read instead of giving partial bounds.
  if (const auto bounds = record.optionalValue("viewport")) {
    const JSONRecordReader viewport(*bounds, record.pathOf("viewport"));
    // The values are placed by position, so their order here must follow the member order of
    // ChainBounds.
    draft.viewport = ::ChainBounds{viewport.number("minX"), viewport.number("minY"), viewport.number("maxX"), viewport.number("maxY")};
  }
  draft.polarAxis = record.string("polarAxis");
  draft.canvasExpanded = record.boolean("canvasExpanded");
  return draft;
}

} // namespace zelvora
