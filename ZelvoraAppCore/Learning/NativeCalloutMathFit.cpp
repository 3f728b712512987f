/*
 * Finds how far to shrink an equation, as one progress value from 0 to 1 that drives font size and
 * side spaces together. It estimates that value from linear scaling, checks it against the
 * measured width, corrects it at most once, and falls back to scrolling if the width still exceeds
 * the limit.
 */
#include "Learning/NativeCalloutMathFit.hpp"

#include <algorithm>
#include <cmath>

namespace zelvora {

NativeCalloutMathFit NativeCalloutMathFit::fit(double availableWidth, double naturalWidth, double fontSize,
                                               double minimumFontSize, double leadingSpace, double trailingSpace,
                                               const std::function<double(double)>& measureWidth) {
  const NativeCalloutMathFit unchanged{0, fontSize, 0, 0, false};
  // An equation exactly as wide as the box already fits and is returned unchanged, as is one with
  // unusable measurements.
  if (!(std::isfinite(availableWidth) && availableWidth > 0) || !std::isfinite(naturalWidth) ||
      !std::isfinite(fontSize) || !std::isfinite(minimumFontSize) || !(availableWidth < naturalWidth))
    return unchanged;
  // Every width below is scaled by naturalWidth / fontSize.
  if (!(fontSize > 0)) return unchanged;
  const double reducible = 1 - minimumSpaceScale;
  const double leading = std::isfinite(leadingSpace) && leadingSpace >= 0 ? leadingSpace : 0;
  const double trailing = std::isfinite(trailingSpace) && trailingSpace >= 0 ? trailingSpace : 0;
  const double range = fontSize - minimumFontSize;
  const double fontSaving = std::max(range, 0.0) * naturalWidth / fontSize;
  const double spaceSaving = (leading + trailing) * reducible;
  const double shrinkable = fontSaving + spaceSaving;
  // Progress is the missing width over the width that can be gained. For available 69, natural
  // 100, font 20, minimum 10 and side spaces of 10 each, the font can save 50 and the spaces 12,
  // so t is 31 / 62 = 0.5.
  double t = shrinkable > 0 ? std::min((naturalWidth - availableWidth) / shrinkable, 1.0) : 1.0;

  double u = 0, width = 0, limit = 0;
  const auto evaluate = [&] {
    u = std::clamp(t, 0.0, 1.0);
    const double size = fontSize - range * u;
    width = measureWidth ? measureWidth(size) : size * naturalWidth / fontSize;
    // The space gained so far widens the box, and half a unit of excess still counts as fitting.
    // In the example the font is 15, the width 75 and the limit 6 + 69 + 0.5 = 75.5.
    limit = spaceSaving * u + availableWidth + 0.5;
  };
  evaluate();
  if (shrinkable > 0 && t < 1 && limit < width) {
    // Real glyph widths need not scale linearly. If the example measured 78.1 instead of 75, the
    // excess of 3.1 would add 3.1 / 62 = 0.05 to t.
    t = std::min(t + (width - (spaceSaving * u + availableWidth)) / shrinkable, 1.0);
    // Needed again because u, width and limit still belong to the old t.
    evaluate();
  }
  NativeCalloutMathFit result;
  result.isScrollable = limit < width;
  result.progress = t;
  result.fontSize = fontSize - range * u;
  if (result.isScrollable) {
    result.leadingSpace = reducible * leading;
    result.trailingSpace = trailing;
  } else {
    result.leadingSpace = reducible * leading * t;
    result.trailingSpace = reducible * trailing * t;
  }
  return result;
}

} // namespace zelvora
