#pragma once
// The round close button of modal panels: a 15-point cross in a 34-point circle that takes the
// clicks. Entering it tints the cross (ink, or the caller's colour) and lights a faint red glow
// over 0.14 seconds, and wiggles the cross (22, -18, 7, -3, 0 degrees, 0.07 seconds each) unless
// motion is reduced. The label is for accessibility only.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"

#include "Controls/WorkspacePrimitiveButton.hpp"

#include <QColor>

#include <optional>

class WorkspaceAssetIcon;
class QGraphicsDropShadowEffect;

class WorkspaceModalCloseButton : public WorkspacePrimitiveButton {
 public:
  WorkspaceModalCloseButton(const QString& label, std::optional<QColor> foreground, std::function<void()> action,
                            QWidget* parent = nullptr,
                            std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  bool hovered() const { return hovered_; }
  int hoverEntry() const { return hoverEntry_; }
  WorkspaceAssetIcon& cross() const { return *cross_; }
  // The wiggle's angle at a media time: the keyframe track of the latest entry.
  static double wiggleAngle(double elapsed);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void follow();

  std::optional<QColor> foreground_;
  bool hovered_ = false;
  int hoverEntry_ = 0;
  double wiggleStart_ = -1;
  WorkspaceAssetIcon* cross_;
  QGraphicsDropShadowEffect* glow_;
  ZelvoraAnimatedValue hover_;
  ZelvoraAnimationTicker ticker_;
};
