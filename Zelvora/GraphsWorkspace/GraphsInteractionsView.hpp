#pragma once
// The graphs workspace's reference panel of keyboard shortcuts and canvas gestures: the shared
// interactions panel with the graphs workspace's two lists. The texts are only shown; the keys are
// handled by the workspace's keyboard handling and the canvas.

#include "Controls/WorkspaceInteractionsView.hpp"

class GraphsInteractionsView : public WorkspaceInteractionsView {
 public:
  GraphsInteractionsView(std::function<void()> onClose, Rows keyboard, Rows canvas, QWidget* parent = nullptr)
      : WorkspaceInteractionsView(std::move(keyboard), std::move(canvas), std::move(onClose), parent) {}

  // The lists the graphs workspace passes.
  static const Rows& keyboardRows();
  static const Rows& canvasRows();
};
