#pragma once
// The app-wide reduce-motion setting the views read; off unless the app turns it on.

#include <QEasingCurve>

namespace ZelvoraReducedMotion {
bool enabled();
void setEnabled(bool enabled);
// The cubic timing curve (0.25, 0.1), (0.25, 1) of entrances and exits.
const QEasingCurve& easeCurve();
}  // namespace ZelvoraReducedMotion
