#pragma once
// A button that tracks whether the pointer is over it and eases its hover look in and out over
// 0.14 seconds, or over `reducedSeconds` under reduced motion (none: at once). A disabled button
// shows no hover look.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"

#include <QAbstractButton>

class ZelvoraWorkspaceHoverButton : public QAbstractButton {
 public:
  static constexpr double hoverSeconds = 0.14;

  ZelvoraWorkspaceHoverButton(const QEasingCurve& curve, double reducedSeconds, QWidget* parent = nullptr,
                              std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());
  bool hovered() const { return hovered_; }
  // How far the hover look has come in: 0 at rest, 1 fully hovered.
  double hoverAmount() const { return hover_.value(ticker_.now()); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void followHover();

  bool hovered_ = false;
  QEasingCurve curve_;
  double reducedSeconds_;
  ZelvoraAnimatedValue hover_;
  ZelvoraAnimationTicker ticker_;
};
