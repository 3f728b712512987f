#pragma once
// What the source editor is given on every update: the source text (owned by the workspace), what
// Ctrl+Return does, and where focus changes go.

#include "Kit/ZelvoraTextBinding.hpp"

#include <functional>

struct WorkspaceSourceEditor {
  ZelvoraTextBinding text;
  std::function<void()> onApply;
  std::function<void(bool)> onFocusChanged;
};
