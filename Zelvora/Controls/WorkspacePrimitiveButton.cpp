/*
 * Wires a button's click to its action and computes the sub-pixel offset of a frame. The tracker
 * made in the constructor calls pixelPhase and stores the result that paintPhase reads back.
 */
#include "Controls/WorkspacePrimitiveButton.hpp"

#include "Controls/WorkspacePixelPhase.hpp"

#include <algorithm>
#include <cmath>

WorkspacePrimitiveButton::WorkspacePrimitiveButton(std::optional<WorkspaceButtonRole> role, std::function<void()> action,
                                                   QBoxLayout::Direction direction, QWidget* parent)
    : ZelvoraWorkspacePlainButton(direction, parent), role_(role), phase_(WorkspacePixelPhase::track(*this)) {
  if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSizeF WorkspacePrimitiveButton::paintPhase() const { return phase_->paintPhase(); }

QSizeF WorkspacePrimitiveButton::pixelPhase(const QRectF& frame, double displayScale) {
  const double scale = std::max(displayScale, 1.0);
  // std::round takes halves away from zero.
  const auto snap = [scale](double value) { return std::round(scale * value) / scale; };
  // At scale 2, x 10.3 snaps to 10.5 and width 20.4 to 20.5, so the horizontal phase is -0.2 + 0.5
  // * -0.1 = -0.25.
  return {(frame.x() - snap(frame.x())) + 0.5 * (frame.width() - snap(frame.width())),
          (frame.y() - snap(frame.y())) + 0.5 * (frame.height() - snap(frame.height()))};
}
