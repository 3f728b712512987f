/*
 * Chooses between a host's undo bridge and one built from the document, whose flags are a snapshot
 * while its closures look the document up again when run.
 */
#include "Canvas/CanvasHistory.hpp"

CanvasHistory CanvasHistory::effective(const std::optional<CanvasHistory>& host,
                                       const std::weak_ptr<zelvora::CanvasDocumentSource>& source) {
  if (host) return *host;
  const std::shared_ptr<zelvora::CanvasDocumentSource> document = source.lock();
  return {document && document->canvasCanUndo(), document && document->canvasCanRedo(),
          [source] {
            if (const auto live = source.lock()) live->undo();
          },
          [source] {
            if (const auto live = source.lock()) live->redo();
          }};
}
