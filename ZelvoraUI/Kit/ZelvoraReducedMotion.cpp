/*
 * Keeps one process-wide flag, and one easing curve built on first use and shared by reference.
 */
#include "Kit/ZelvoraReducedMotion.hpp"

#include <QPointF>

namespace {
bool reducedMotion = false;
}

bool ZelvoraReducedMotion::enabled() { return reducedMotion; }
void ZelvoraReducedMotion::setEnabled(bool enabled) { reducedMotion = enabled; }

const QEasingCurve& ZelvoraReducedMotion::easeCurve() {
  static const QEasingCurve curve = [] {
    QEasingCurve bezier(QEasingCurve::BezierSpline);
    // A spline easing starts implicitly at (0, 0) and has to end at (1, 1).
    bezier.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
    return bezier;
  }();
  return curve;
}
