/*
 * Turns font metrics and an optional line height into a box snapped to the device pixel grid, and
 * centres that box in taller spaces. Both ways of measuring end in fromMetrics(), so cached and
 * resolved fonts follow one rule.
 */
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"

#include "Kit/ZelvoraWorkspaceTypographyMetricsCache.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

#include <cmath>

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceTextLineBox::measure(const QString& family, std::optional<double> lineHeight,
                                                                 double size, QFont::Weight weight, double scale) {
  const auto metrics = ZelvoraWorkspaceTypographyMetricsCache::lookup(family, size, weight, scale);
  return fromMetrics(metrics.ascent, metrics.descent, metrics.leading, lineHeight, scale);
}

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceTextLineBox::measureFont(const WorkspaceFontMetrics& font,
                                                                     std::optional<double> lineHeight, double scale) {
  const auto aligned = font.pixelAligned(scale);
  return fromMetrics(aligned.ascent, aligned.descent, aligned.leading, lineHeight, scale);
}

ZelvoraWorkspaceTextLineBox ZelvoraWorkspaceTextLineBox::fromMetrics(double ascent, double descent, double leading,
                                                                     std::optional<double> lineHeight, double scale) {
  const double wanted = lineHeight.value_or(ascent + descent + leading);
  // Rounds down in device pixels: 21.344 at scale 2 is 42.688 pixels, kept as 42.6875, which makes
  // the height 21.34375.
  const double pixels = std::floor(wanted * scale * 64) / 64;
  // Half the spare height, floored to a whole pixel, goes above the ascent, so a pixel-aligned
  // ascent gives a whole-pixel baseline. A box lower than its glyphs has negative spare and lifts
  // the baseline.
  return {pixels / scale, ascent + std::floor((pixels - (ascent + descent) * scale) / 2) / scale, scale};
}

double ZelvoraWorkspaceTextLineBox::baselineOffset(double inHeight) const {
  return baseline + std::floor((inHeight - height) * scale * 0.5 * 64) / 64 / scale;
}

double ZelvoraWorkspaceTextLineBox::singleLineTop(double boundsHeight, double childFirstBaseline) const {
  return baselineOffset(boundsHeight) - childFirstBaseline;
}
