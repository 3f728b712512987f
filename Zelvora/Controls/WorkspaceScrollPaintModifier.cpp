/*
 * Folds wheel events and scroll bar drags into one flag kept in the scroll area's environment. The
 * event filter, the slider signals and the timer all report through phaseChanged, which writes the
 * environment only when the flag flips. Wheel events without a phase bring no end event, so the
 * single-shot timer supplies one.
 */
#include "Controls/WorkspaceScrollPaintModifier.hpp"

#include "Environment/WorkspaceEnvironment.hpp"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

WorkspaceScrollPaintModifier* WorkspaceScrollPaintModifier::workspaceScrollTracking(QAbstractScrollArea& area) {
  return new WorkspaceScrollPaintModifier(area);
}

bool WorkspaceScrollPaintModifier::workspaceScrollInProgress(const QWidget* reader) {
  return WorkspaceEnvironment::value(reader, WorkspaceScrollInProgressKey).toBool();
}

WorkspaceScrollPaintModifier::WorkspaceScrollPaintModifier(QAbstractScrollArea& area) : QObject(&area), area_(area) {
  // Gives the area a value of its own before its first scroll.
  WorkspaceEnvironment::set(&area, WorkspaceScrollInProgressKey, false);
  area.viewport()->installEventFilter(this);
  wheelStep_.setSingleShot(true);
  wheelStep_.setInterval(wheelStepMilliseconds);
  connect(&wheelStep_, &QTimer::timeout, this, [this] { phaseChanged(Phase::idle); });
  for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
    connect(bar, &QScrollBar::sliderPressed, this, [this] { phaseChanged(Phase::tracking); });
    connect(bar, &QScrollBar::sliderReleased, this, [this] { phaseChanged(Phase::idle); });
  }
}

void WorkspaceScrollPaintModifier::phaseChanged(Phase phase) {
  const bool scrolling = phase != Phase::idle;
  // A move from interacting to decelerating, for example, is still scrolling and writes nothing.
  if (scrolling == scrolling_) return;
  scrolling_ = scrolling;
  WorkspaceEnvironment::set(&area_, WorkspaceScrollInProgressKey, scrolling);
}

bool WorkspaceScrollPaintModifier::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  switch (static_cast<QWheelEvent*>(event)->phase()) {
    case Qt::ScrollBegin:
    case Qt::ScrollUpdate:
      // A timer left running by an earlier phaseless step would otherwise report idle in the
      // middle of this gesture.
      wheelStep_.stop();
      phaseChanged(Phase::interacting);
      break;
    case Qt::ScrollMomentum:
      wheelStep_.stop();
      phaseChanged(Phase::decelerating);
      break;
    case Qt::ScrollEnd:
      wheelStep_.stop();
      phaseChanged(Phase::idle);
      break;
    case Qt::NoScrollPhase:
      phaseChanged(Phase::animating);
      // Each step restarts the timer: steps at 0 and 150 ms keep the flag true until about 350 ms.
      wheelStep_.start();
      break;
  }
  return false;
}
