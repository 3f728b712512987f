#pragma once
// The simulator stage's rounded button: the workspace button's look and size, at least
// `minimumWidth` wide, drawn at `disabledOpacity` while disabled. A hovered, enabled button is
// drawn one point higher, easing over 0.14 seconds (at once under reduced motion); pressing it
// changes nothing in its look.

#include "Kit/ZelvoraWorkspaceButton.hpp"

namespace zelvora {

class ZelvoraSimulatorButtonStyle : public ZelvoraWorkspaceButton {
 public:
  ZelvoraSimulatorButtonStyle(const QString& title, bool primary, double minimumWidth, double disabledOpacity,
                              QWidget* parent = nullptr,
                              std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  double minimumButtonWidth() const { return minimumWidth_; }
  double disabledOpacity() const { return disabledOpacity_; }
  QSize sizeHint() const override;

 protected:
  ZelvoraWorkspaceButtonFace look(bool hovered, bool isDark) const override;
  // Clicks land inside the rounded outline only.
  bool hitButton(const QPoint& pos) const override;

 private:
  double minimumWidth_;
  double disabledOpacity_;
};

} // namespace zelvora
