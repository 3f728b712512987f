#pragma once
// The text-and-icon button of backward navigation and links: a 15-point icon (rotated as asked)
// 9 points before the caller's label, both in one colour that brightens while the pointer rests
// on the enabled button. On hover the icon nudges 3 points left, or, for the two-layer "external"
// icon, only its arrow slides 3 points up and to the right; the motion eases over 0.22 seconds.

#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"

#include <QColor>

#include <optional>

class WorkspaceAssetIcon;

class WorkspaceBackButton : public WorkspacePrimitiveButton {
 public:
  WorkspaceBackButton(QColor normalColor, QColor highlightedColor, const QString& iconName, double iconRotation,
                      std::optional<double> minimumHeight, std::function<void()> action, QWidget* label,
                      QWidget* parent = nullptr, std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  bool hovered() const { return hovered_; }
  // The icon layers: one, or for "external" the frame then the arrow.
  const std::vector<WorkspaceAssetIcon*>& icons() const { return icons_; }
  QWidget* label() const { return label_; }
  // The colour of icon and label now.
  QColor color() const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void hover(bool hovered);
  void follow();

  QColor normalColor_;
  QColor highlightedColor_;
  bool external_;
  bool hovered_ = false;
  std::vector<WorkspaceAssetIcon*> icons_;
  QWidget* label_;
  ZelvoraAnimatedValue motion_;
  ZelvoraAnimationTicker ticker_;
};
