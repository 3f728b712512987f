#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"

#include "Engine/EngineJSONNumber.hpp"
#include "Engine/JSONRecordReader.hpp"

namespace zelvora {

EngineJSON ChainWorkspaceViewPreferencesSnapshot::jsonValue() const {
  return EngineJSON(EngineJSON::Object{
      {"probabilityDisplay", EngineJSON(probabilityDisplay)},
      {"selfLoopDisplay", EngineJSON(selfLoopDisplay)},
      {"polarEdgeCurveStrength", engineJSONNumber(polarEdgeCurveStrength)},
      {"canvasFrame", EngineJSON(canvasFrame)},
      {"autoFit", EngineJSON(autoFit)},
      {"edgeColor", EngineJSON(edgeColor)},
      {"nodeColor", EngineJSON(nodeColor)},
      {"nodeFillColor", EngineJSON(nodeFillColor)},
      {"textColor", EngineJSON(textColor)},
  });
}

ChainWorkspaceViewPreferencesSnapshot ChainWorkspaceViewPreferencesSnapshot::fromJSON(const EngineJSON& value,
                                                                                     const std::string& path) {
  const JSONRecordReader record(value, path);
  return ChainWorkspaceViewPreferencesSnapshot{
      .probabilityDisplay = record.string("probabilityDisplay"),
      .selfLoopDisplay = record.string("selfLoopDisplay"),
      .polarEdgeCurveStrength = record.number("polarEdgeCurveStrength"),
      .canvasFrame = record.string("canvasFrame"),
      .autoFit = record.string("autoFit"),
      .edgeColor = record.string("edgeColor"),
      .nodeColor = record.string("nodeColor"),
      .nodeFillColor = record.string("nodeFillColor"),
      .textColor = record.string("textColor"),
  };
}

} // namespace zelvora
