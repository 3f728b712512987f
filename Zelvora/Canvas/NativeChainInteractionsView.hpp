#pragma once
// The chain workspace's reference panel of keyboard shortcuts and canvas gestures: the shared
// interactions panel with the chain workspace's two lists. The texts are only shown; the keys are
// handled by the workspace's keyboard handling and the canvas.

#include "Controls/WorkspaceInteractionsView.hpp"

class NativeChainInteractionsView : public WorkspaceInteractionsView {
 public:
  NativeChainInteractionsView(std::function<void()> onClose, Rows keyboard, Rows canvas, QWidget* parent = nullptr)
      : WorkspaceInteractionsView(std::move(keyboard), std::move(canvas), std::move(onClose), parent) {}

  // The lists the chain workspace passes.
  static const Rows& keyboardRows();
  static const Rows& canvasRows();
};
