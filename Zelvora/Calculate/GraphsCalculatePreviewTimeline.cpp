/*
 * Maps a size to slots and an arrow, and a time to one frame of the pass, without keeping any
 * state, so the same time gives the same frame.
 */
#include "Calculate/GraphsCalculatePreviewTimeline.hpp"

#include <algorithm>

namespace GraphsCalculatePreviewTimeline {

namespace {
double clamp01(double u) { return std::clamp(u, 0.0, 1.0); }
// A width of 300 gives slots of 132, the right one starting at 168 and the arrow centred at 150.
double slotWidth(QSizeF bounds) { return std::max((bounds.width() - gap) * 0.5, 1.0); }
}  // namespace

QRectF slot(int index, int count, QSizeF bounds) {
  if (count == 1) return QRectF(QPointF(0, 0), bounds);
  const double width = slotWidth(bounds);
  return QRectF((width + gap) * index, 0, width, bounds.height());
}

QRectF arrow(QSizeF bounds) { return QRectF(slotWidth(bounds) + 6, bounds.height() / 2 - 10, 24, 20); }

double smooth(double u) { return u * u * (3 - 2 * u); }

Frame frame(double t) {
  Frame frame;
  if (t < 0.25) {
    frame.rightOpacity = 1 - smooth(clamp01(4 * t));
  } else if (t < 0.65) {
    frame.rightOpacity = 0;
    // Four flashes of a sixteenth of a second, then held.
    frame.ringOpacity = t >= 0.5 ? 1 : (static_cast<int>((t - 0.25) * 16) % 2 == 0 ? 1 : 0);
  } else if (t < 1.65) {
    frame.rightOpacity = 0;
    frame.leftOpacity = 0;
    frame.morphProgress = smooth(clamp01(t - 0.65));
  } else if (t < passDuration) {
    frame.leftOpacity = smooth(clamp01(4 * (t - 1.65)));
  }
  // From passDuration on no branch applies, so the defaults show both drawings at rest.
  return frame;
}

}  // namespace GraphsCalculatePreviewTimeline
