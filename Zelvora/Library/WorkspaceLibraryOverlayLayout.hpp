#pragma once
// Where the library overlay puts its layers: each keeps an 18-point margin on both sides of the
// overlay (the browser on all four) and grows no larger than its own size; the save form and the
// delete confirmation take their height from their contents. A layer enters slightly scaled down
// and grows to full size as its presence fades in.

#include <algorithm>

#include <QSizeF>

namespace WorkspaceLibraryOverlayLayout {

inline constexpr double outerMargin = 36;
inline constexpr double browserMaximumWidth = 820;
inline constexpr double browserMaximumHeight = 760;
inline constexpr double saveMaximumWidth = 560;
inline constexpr double deleteMaximumWidth = 400;

inline QSizeF browserSize(QSizeF overlay) {
  return {std::min(overlay.width() - outerMargin, browserMaximumWidth), std::min(overlay.height() - outerMargin, browserMaximumHeight)};
}
inline double saveWidth(QSizeF overlay) { return std::min(overlay.width() - outerMargin, saveMaximumWidth); }
inline double deleteWidth(QSizeF overlay) { return std::min(overlay.width() - outerMargin, deleteMaximumWidth); }
// The scale of a layer whose presence has the given opacity; none under reduced motion.
inline double entranceScale(double opacity, bool reduceMotion) { return reduceMotion ? 1 : 0.985 + 0.015 * opacity; }

}  // namespace WorkspaceLibraryOverlayLayout
