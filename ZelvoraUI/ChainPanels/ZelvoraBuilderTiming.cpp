/*
 * Makes each curve and duration pair in a function-local static, so every call returns the same
 * object; the standard and quick pairs differ only in duration.
 */
#include "ChainPanels/ZelvoraBuilderTiming.hpp"

#include "Kit/ZelvoraReducedMotion.hpp"

#include <QPointF>

namespace ZelvoraBuilderTiming {
namespace {
QEasingCurve bezier(QPointF first, QPointF second) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // The segment must end at (1, 1) for the animation to reach its target.
  curve.addCubicBezierSegment(first, second, QPointF(1, 1));
  return curve;
}
}  // namespace

const ZelvoraBuilderAnimation& standard() {
  static const ZelvoraBuilderAnimation animation{bezier({0.4, 0}, {0.2, 1}), standardDuration};
  return animation;
}

const ZelvoraBuilderAnimation& quick() {
  static const ZelvoraBuilderAnimation animation{bezier({0.4, 0}, {0.2, 1}), quickDuration};
  return animation;
}

const ZelvoraBuilderAnimation& ease() {
  static const ZelvoraBuilderAnimation animation{ZelvoraReducedMotion::easeCurve(), quickDuration};
  return animation;
}

}  // namespace ZelvoraBuilderTiming
