#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Export/ChainTikzExport.hpp"
#include "Export/WorkspaceExportPreparation.hpp"

namespace zelvora {

enum class ExportWorkspace { chain, graphs };

// The export entry of one workspace, kept by its export sheet: the preparation the sheet shows,
// TikZ payloads and SVG documents. The request is the sheet's JSON object ("format", "custom",
// "graphColor", "backgroundColor", "transparent", "canvasGraphColor", "probabilityDisplay",
// "selfLoopDisplay", "polarEdgeCurveStrength"); a missing or mistyped member counts as empty,
// false or absent. Main thread only.
class WorkspaceExportDomain {
public:
  explicit WorkspaceExportDomain(ExportWorkspace workspace) : workspace_(workspace) {}

  ExportWorkspace workspace() const { return workspace_; }
  // The number of SVG documents written so far, failed ones included.
  std::int64_t nextSVG() const { return nextSVG_; }

  WorkspaceExportColors resolveColors(const EngineJSON& request) const;

  // Throws the snapshot graph's reading errors.
  WorkspaceExportPreparation preparation(const ChainCanvasSnapshot& snapshot, const EngineJSON& request) const;

  // A chain takes its display options from the request and labels exact probabilities; a graph
  // takes them from its snapshot, labels its weights as written and routes with the request's
  // curve strength. Throws the graph's reading errors and the TikZ writer's ChainGraphError.
  ChainTikzExport::Payload tikzPayload(const ChainCanvasSnapshot& snapshot, const EngineJSON& request) const;

  // The scene's UTF-8 JSON bytes (ill-formed sequences read as U+FFFD) as an SVG document whose
  // element ids carry the next document number. Throws the SVG writer's errors.
  std::string svgDocument(std::string_view sceneData, const std::optional<std::string>& metadata);

private:
  ExportWorkspace workspace_;
  std::int64_t nextSVG_ = 0;
};

} // namespace zelvora
