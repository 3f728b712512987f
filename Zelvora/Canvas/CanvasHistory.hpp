#pragma once
// An undo bridge for the canvas: when the canvas host sets one, the canvas's Undo and Redo and
// their menu validation use it instead of the document's own history.

#include <functional>

struct CanvasHistory {
  bool canUndo = false;
  bool canRedo = false;
  std::function<void()> onUndo;
  std::function<void()> onRedo;
};
