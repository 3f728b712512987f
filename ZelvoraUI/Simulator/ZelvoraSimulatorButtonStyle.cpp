/*
 * Specialises the workspace button with a minimum width, a disabled opacity held between 0 and 1,
 * and a rounded click area, leaving the rest to the base class.
 */
#include "Simulator/ZelvoraSimulatorButtonStyle.hpp"


#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelvora {

ZelvoraSimulatorButtonStyle::ZelvoraSimulatorButtonStyle(const QString& title, bool primary, double minimumWidth,
                                                         double disabledOpacity, QWidget* parent,
                                                         std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraWorkspaceButton(title, primary, 0, parent, std::move(clock)),
      minimumWidth_(minimumWidth),
      disabledOpacity_(std::clamp(disabledOpacity, 0.0, 1.0)) {
  // The title sits on the workspace text line, snapped to the device pixels.
  setTypography(true);
  // Rounding up keeps a fractional minimum from being cut short: 87.2 gives 88.
  setMinimumSize(int(std::ceil(minimumWidth)), 42);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ZelvoraSimulatorButtonStyle::sizeHint() const {
  const auto hint = ZelvoraWorkspaceButton::sizeHint();
  return QSize(std::max(hint.width(), int(std::ceil(minimumWidth_))), hint.height());
}

ZelvoraWorkspaceButtonFace ZelvoraSimulatorButtonStyle::look(bool hovered, bool isDark) const {
  return ZelvoraWorkspaceButtonFace::simulator(primary(), isEnabled(), hovered, isDark, disabledOpacity_);
}

bool ZelvoraSimulatorButtonStyle::hitButton(const QPoint& pos) const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 6, 6);
  // Tests the centre of the pixel rather than its corner. Pixel (0, 0) becomes (0.5, 0.5), about
  // 7.8 from the arc's centre at (6, 6) and so outside the radius of 6.
  return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

} // namespace zelvora
