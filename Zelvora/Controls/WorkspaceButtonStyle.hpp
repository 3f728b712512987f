#pragma once
// The standard workspace button: the presentation kit's rounded face, primary (the call to
// action) or secondary, rising one point while the pointer rests on it and easing the change over
// 0.14 seconds; the not-allowed pointer while disabled, and its drawing on the pixel grid.

#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"

#include <functional>
#include <memory>

struct WorkspaceButtonStyle {
  bool primary = false;
  bool typography = false;

  ZelvoraWorkspaceButton* makeBody(const QString& title, std::function<void()> action, QWidget* parent = nullptr,
                                   std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard()) const;
};
