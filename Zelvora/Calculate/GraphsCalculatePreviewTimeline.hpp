#pragma once
// The layout and the 1.9-second hover pass of an algorithm card's before-and-after preview: two
// drawings side by side with an arrow in the 36-point gap; on hover the right drawing fades out, a
// ring blinks around the left drawing's origin, the left graph moves into the right one's place and
// the left drawing fades back in.

#include <QRectF>

#include <optional>

namespace GraphsCalculatePreviewTimeline {

inline constexpr double gap = 36;
inline constexpr double passDuration = 1.9;

// Slot `index` of `count` drawings in bounds of the given size; one drawing takes all of it.
QRectF slot(int index, int count, QSizeF bounds);
// The arrow between the two slots, centred in the gap.
QRectF arrow(QSizeF bounds);

struct Frame {
  double rightOpacity = 1;
  double leftOpacity = 1;
  // None while the ring is hidden.
  std::optional<double> ringOpacity;
  // The moving graph's progress while it is shown.
  std::optional<double> morphProgress;
};
// The pass at `t` seconds after the pointer entered; each interval includes its start.
Frame frame(double t);
// u^2 (3 - 2u).
double smooth(double u);

}  // namespace GraphsCalculatePreviewTimeline
