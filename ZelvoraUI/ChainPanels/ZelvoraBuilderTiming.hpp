#pragma once
// The curves and durations of the builder screens' page and title transitions. A quick animation
// delayed by quickDelay ends together with a standard one started at the same moment.

#include <QEasingCurve>

struct ZelvoraBuilderAnimation {
  QEasingCurve curve;
  double duration = 0;
};

namespace ZelvoraBuilderTiming {

inline constexpr double standardDuration = 0.4;
inline constexpr double quickDuration = 0.22;
inline constexpr double quickDelay = standardDuration - quickDuration;

// Shared, made on first use: (0.4, 0) (0.2, 1) over 0.4 s and 0.22 s, and (0.25, 0.1) (0.25, 1)
// over 0.22 s.
const ZelvoraBuilderAnimation& standard();
const ZelvoraBuilderAnimation& quick();
const ZelvoraBuilderAnimation& ease();

}  // namespace ZelvoraBuilderTiming
