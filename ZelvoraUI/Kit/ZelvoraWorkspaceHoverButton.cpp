/*
 * Eases a hover amount between 0 and 1. Enter, leave and enabled changes all end in followHover,
 * which picks the target and runs the ticker; the ticker's callbacks then redraw the button and
 * report whether the easing is still running.
 */
#include "Kit/ZelvoraWorkspaceHoverButton.hpp"

#include "Environment/WorkspaceFadePictureEffect.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QEvent>

ZelvoraWorkspaceHoverButton::ZelvoraWorkspaceHoverButton(const QEasingCurve& curve, double reducedSeconds, QWidget* parent,
                                                         std::shared_ptr<ZelvoraFrameClock> clock)
    : QAbstractButton(parent),
      curve_(curve),
      reducedSeconds_(reducedSeconds),
      ticker_(std::move(clock),
              [this] {
                // Each step of the hover's easing redraws the button outside any event.
                update();
                WorkspaceFadePictureEffect::changed(*this);
              }, [this](double now) { return hover_.isRunning(now); }) {
  setAttribute(Qt::WA_Hover);
}

void ZelvoraWorkspaceHoverButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  followHover();
  QAbstractButton::enterEvent(event);
}

void ZelvoraWorkspaceHoverButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  followHover();
  QAbstractButton::leaveEvent(event);
}

void ZelvoraWorkspaceHoverButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) followHover();
  QAbstractButton::changeEvent(event);
}

void ZelvoraWorkspaceHoverButton::followHover() {
  // hovered_ keeps following the pointer while the button is disabled, so enabling it under the
  // pointer brings the look back without a new enter event.
  const double target = hovered_ && isEnabled() ? 1 : 0;
  hover_.animateTo(target, ticker_.now(), ZelvoraReducedMotion::enabled() ? reducedSeconds_ : hoverSeconds, curve_);
  ticker_.run();
  // Redraws at once, without relying on a ticker step, which matters when the duration is 0.
  update();
}
