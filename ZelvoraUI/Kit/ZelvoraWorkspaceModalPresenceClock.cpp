/*
 * Tells a presence whether its views are on screen, through a zero-size widget that ignores the
 * mouse. Show, hide and reparent events lead to anchorIfShown, which sets or releases the anchor.
 * The widget owns the anchor and holds the presence weakly, and the presence holds the anchor
 * weakly, so neither keeps the other alive.
 */
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"

#include "Environment/WorkspaceOpacityEffect.hpp"
#include "Kit/ZelvoraWorkspaceBackdrop.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>

ZelvoraWorkspaceModalPresenceClock::ZelvoraWorkspaceModalPresenceClock(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence,
                                                                       QWidget* parent)
    : QWidget(parent), presence_(presence) {
  setFixedSize(0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A child made after its parent is on screen stays hidden until shown, and a hidden clock never
  // counts the frames its presence waits for: shown, it follows its parent.
  if (parent != nullptr) show();
  anchor_ = std::make_shared<ZelvoraWorkspaceModalPresence::Anchor>(
      ZelvoraWorkspaceModalPresence::Anchor{[this] { return window() != nullptr && window()->isVisible(); }});
  // show() above may already have sent a Show event while anchor_ was null, so the real anchor is
  // handed over here.
  anchorIfShown();
}

ZelvoraWorkspaceModalPresenceClock::~ZelvoraWorkspaceModalPresenceClock() {
  // The anchor's callback captures this widget, so it is withdrawn before the widget goes.
  if (auto presence = presence_.lock()) presence->releaseAnchor(anchor_.get());
}

void ZelvoraWorkspaceModalPresenceClock::anchorIfShown() {
  auto presence = presence_.lock();
  if (presence == nullptr) return;
  // isVisible() is false while any ancestor is hidden, so a clock in a hidden panel gives up its
  // anchor.
  if (isVisible())
    presence->setAnchor(anchor_);
  else
    presence->releaseAnchor(anchor_.get());
}

bool ZelvoraWorkspaceModalPresenceClock::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
      anchorIfShown();
      break;
    default:
      break;
  }
  return handled;
}

void ZelvoraWorkspaceModalEffects::applyBackdropBlur(QWidget& workspace, double radius, bool rising) {
  ZelvoraWorkspaceBackdrop::apply(workspace, radius, rising);
}

// A widget holds one graphics effect at a time, so a modal fade and a disabled look should not
// both drive the same widget.
void ZelvoraWorkspaceModalEffects::applyPanelOpacity(QWidget& panel, double opacity) {
  workspaceOpacityEffect<QGraphicsOpacityEffect>(panel, opacity, [] { return new QGraphicsOpacityEffect; });
}
