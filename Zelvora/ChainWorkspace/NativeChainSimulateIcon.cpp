/*
 * Moves a walker value between 0 and 1 as the icon becomes active or inactive, and hands it to the
 * base icon to draw. follow() picks the end to go to and starts the ticker, which feeds the value
 * on while the move is running.
 */
#include "ChainWorkspace/NativeChainSimulateIcon.hpp"

#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Environment/WorkspaceEnvironment.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QEvent>

NativeChainSimulateIcon::NativeChainSimulateIcon(bool held, QWidget* parent, std::shared_ptr<ZelvoraFrameClock> clock)
    : MarkovChainSimulateIcon(held ? 1 : 0, parent),
      held_(held),
      ticker_(clock, [this] { setWalkerProgress(walker_.value(ticker_.now())); }, [this](double now) { return walker_.isRunning(now); }) {
  setAccessibleName(QString());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Starts the value where the base icon already stands, so the first move begins there.
  walker_.jumpTo(walkerProgress());
}

bool NativeChainSimulateIcon::isActive() const { return held_ || WorkspaceCanvasButtonStyle::isHovered(this); }

void NativeChainSimulateIcon::setHeld(bool held) {
  held_ = held;
  follow();
}

void NativeChainSimulateIcon::follow() {
  const double target = isActive() ? 1 : 0;
  // Events arrive here that change neither hover nor `held`; without this test each would restart
  // a running move.
  if (target == walker_.target()) return;
  if (ZelvoraReducedMotion::enabled()) {
    walker_.jumpTo(target);
  } else {
    walker_.animateTo(target, ticker_.now(), seconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  }
  setWalkerProgress(walker_.value(ticker_.now()));
}

bool NativeChainSimulateIcon::event(QEvent* event) {
  if (event->type() == WorkspaceEnvironment::Change::type() || event->type() == QEvent::ParentChange) follow();
  return MarkovChainSimulateIcon::event(event);
}
