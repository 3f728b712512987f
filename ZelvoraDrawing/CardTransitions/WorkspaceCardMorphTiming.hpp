#pragma once
// The timing of the card morph: one cubic curve through (0.4, 0) and (0.2, 1), 0.62 s for the
// flight and the panel's growth, 0.22 s for fades.

#include <QEasingCurve>

namespace WorkspaceCardMorphTiming {

inline constexpr double flightDuration = 0.62;
inline constexpr double fadeDuration = 0.22;

inline QEasingCurve curve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
  return curve;
}

}  // namespace WorkspaceCardMorphTiming
