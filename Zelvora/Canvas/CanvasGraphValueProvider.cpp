/*
 * Builds a closure that locks the document afresh on each call, so a lookup keeps it alive only
 * while it runs.
 */
#include "Canvas/CanvasGraphValueProvider.hpp"

#include "Workspace/ChainWorkspaceDocument.hpp"

CanvasGraphValueProvider canvasGraphValueProvider(const std::weak_ptr<zelvora::ChainWorkspaceDocument>& document) {
  return [document](const std::string& json) -> std::optional<zelvora::EngineJSON> {
    const std::shared_ptr<zelvora::ChainWorkspaceDocument> live = document.lock();
    if (!live) return std::nullopt;
    return live->graphValueForJSON(json);
  };
}
