#pragma once
// The button every workspace button is built on: no look of its own (its label is the widgets
// laid out inside it), an optional role, an action, and its drawing kept on the device pixel grid
// by its pixel phase.

#include "Kit/ZelvoraWorkspacePlainButton.hpp"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class WorkspacePixelPhase;

enum class WorkspaceButtonRole { cancel, destructive };

class WorkspacePrimitiveButton : public ZelvoraWorkspacePlainButton {
 public:
  WorkspacePrimitiveButton(std::optional<WorkspaceButtonRole> role, std::function<void()> action,
                           QBoxLayout::Direction direction = QBoxLayout::LeftToRight, QWidget* parent = nullptr);

  const std::optional<WorkspaceButtonRole>& role() const { return role_; }
  QSizeF paintPhase() const;
  WorkspacePixelPhase& pixelPhaseTracker() const { return *phase_; }

  // The sub-pixel offset that puts a frame (in window coordinates) on the pixel grid of a display
  // of `displayScale` device pixels per point (at least 1): for each axis, the origin's distance
  // from its snapped value plus half the size's distance from its snapped value.
  static QSizeF pixelPhase(const QRectF& frame, double displayScale);

 private:
  std::optional<WorkspaceButtonRole> role_;
  WorkspacePixelPhase* phase_;
};
