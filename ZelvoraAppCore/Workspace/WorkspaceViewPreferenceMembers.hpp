#pragma once

#include "Engine/EngineJSON.hpp"
#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"
#include "Workspace/WorkspaceColorPreferences.hpp"

// The eight members that the chain and graphs view snapshots share after their own first one:
// selfLoopDisplay, polarEdgeCurveStrength, canvasFrame, autoFit and the four colours, in the
// strict JSON form of a workspace draft.
namespace zelvora::WorkspaceViewPreferenceMembers {

// Throws EngineJSON::EncodingError for a curve strength that is not finite.
template <typename Snapshot> void write(const Snapshot& snapshot, EngineJSON::Object& object) {
  object.insert_or_assign("selfLoopDisplay", EngineJSON(snapshot.selfLoopDisplay));
  object.insert_or_assign("polarEdgeCurveStrength", engineJSONNumber(snapshot.polarEdgeCurveStrength));
  object.insert_or_assign("canvasFrame", EngineJSON(snapshot.canvasFrame));
  object.insert_or_assign("autoFit", EngineJSON(snapshot.autoFit));
  for (const WorkspaceColorField field : allWorkspaceColorFields)
    object.insert_or_assign(std::string(rawValue(field)), EngineJSON(colorText(snapshot, field)));
}

// Every member required with its type. Throws EngineJSON::DecodingError.
template <typename Snapshot> void read(const JSONRecordReader& record, Snapshot& snapshot) {
  snapshot.selfLoopDisplay = record.string("selfLoopDisplay");
  snapshot.polarEdgeCurveStrength = record.number("polarEdgeCurveStrength");
  snapshot.canvasFrame = record.string("canvasFrame");
  snapshot.autoFit = record.string("autoFit");
  for (const WorkspaceColorField field : allWorkspaceColorFields) colorText(snapshot, field) = record.string(rawValue(field));
}

} // namespace zelvora::WorkspaceViewPreferenceMembers
