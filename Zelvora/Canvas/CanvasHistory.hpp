#pragma once
// An undo bridge for the canvas: when the canvas host sets one, the canvas's Undo and Redo and
// their menu validation use it instead of the document's own history.

#include <functional>
#include <memory>
#include <optional>

#include "Workspace/CanvasDocumentSource.hpp"

struct CanvasHistory {
  bool canUndo = false;
  bool canRedo = false;
  std::function<void()> onUndo;
  std::function<void()> onRedo;

  // The history the canvas's Undo and Redo follow: the host's bridge when it set one, otherwise
  // the document's own, read now and held weakly, so that a document gone away validates as
  // disabled and does nothing.
  static CanvasHistory effective(const std::optional<CanvasHistory>& host, const std::weak_ptr<zelvora::CanvasDocumentSource>& source);
};
