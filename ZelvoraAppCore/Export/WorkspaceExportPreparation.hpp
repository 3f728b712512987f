#pragma once

#include <string>

#include "Chain/ChainPoint.hpp"
#include "Engine/EngineJSON.hpp"
#include "Export/ChainExportAppearance.hpp"

namespace zelvora {

// The colours an export uses, as resolved from the export sheet's request.
struct WorkspaceExportColors {
  std::string graphColor;
  std::string backgroundColor;
  bool transparent = false;
  bool validGraph = true;
  bool validBackground = true;

  static WorkspaceExportColors from(const ChainExportAppearance::Colors& colors);
  // An object with the five members of the same names; path names it in messages. Throws
  // EngineJSON::DecodingError.
  static WorkspaceExportColors fromJSON(const EngineJSON& json, std::string path = "");

  friend bool operator==(const WorkspaceExportColors&, const WorkspaceExportColors&) = default;
};

// What the export sheet shows and checks before exporting: the colours, the message that refuses
// them (empty when they may be used) and the bounds of the drawing's nodes.
struct WorkspaceExportPreparation {
  WorkspaceExportColors colors;
  std::string error;
  ChainBounds bounds;

  // {"colors", "error", "bounds": {"minX", "minY", "maxX", "maxY"}}. Throws
  // EngineJSON::DecodingError.
  static WorkspaceExportPreparation fromJSON(const EngineJSON& json);

  friend bool operator==(const WorkspaceExportPreparation&, const WorkspaceExportPreparation&) = default;
};

} // namespace zelvora
