#include <gtest/gtest.h>

#include <QRawFont>

#include "Text/CanvasTextMetrics.hpp"
#include "Text/WorkspaceFontMetrics.hpp"

namespace canvas_text_metrics_tests {
namespace {

TEST(CanvasTextMetrics, MeasuresOncePerSizeWeightAndText) {
  const int before = CanvasTextMetrics::measurementCount();
  const CanvasTextMetrics::Metrics first = CanvasTextMetrics::metrics("Markov", false, 12);
  const CanvasTextMetrics::Metrics again = CanvasTextMetrics::metrics("Markov", false, 12);
  EXPECT_EQ(first.line, again.line);
  EXPECT_EQ(CanvasTextMetrics::measurementCount(), before + 1);
  const CanvasTextMetrics::Metrics bold = CanvasTextMetrics::metrics("Markov", true, 12);
  EXPECT_NE(bold.line, first.line);
  EXPECT_GT(bold.width, first.width);
  EXPECT_GT(first.width, 20);

  // Helvetica (Nimbus Sans here) raises the ascent by 0.15 × (ascent + descent).
  const WorkspaceFontMetrics font = WorkspaceFontMetrics::named("Helvetica", 12, false);
  EXPECT_TRUE(WorkspaceFontMetrics::isHelveticaFamily(font.family));
  EXPECT_NEAR(first.baselineOffset, (font.rawAscent * 1.15 + 0.15 * font.rawDescent - font.rawDescent) / 2, 1e-9);

  // After 2048 entries the next new text empties the cache first.
  for (int i = 0; i < 2048; ++i) CanvasTextMetrics::metrics(std::to_string(i), false, 3);
  const int filled = CanvasTextMetrics::measurementCount();
  CanvasTextMetrics::metrics("Markov", false, 12);
  EXPECT_EQ(CanvasTextMetrics::measurementCount(), filled + 1);
}

TEST(CanvasTextMetrics, MaximumWidthMeasuresAtAHundredTimesTheSize) {
  EXPECT_EQ(CanvasTextMetrics::maximumWidth({}, 0.15), 0);
  const double longer = CanvasTextMetrics::metrics("a longer line", false, 15).width;
  EXPECT_NEAR(CanvasTextMetrics::maximumWidth({"short", "a longer line"}, 0.15), longer / 100, 1e-12);
  EXPECT_NEAR(CanvasTextMetrics::maximumWidth({"a longer line", "short"}, 0.3), 2 * longer / 100, 1e-9);
}

TEST(WorkspaceFontMetrics, HelveticaAdjustmentAndPixelAlignment) {
  const WorkspaceFontMetrics helvetica("Helvetica", 12, 10, 3, 0);
  EXPECT_DOUBLE_EQ(helvetica.ascent(), 11.95);
  EXPECT_DOUBLE_EQ(helvetica.baselineOffset(), 4.475);
  EXPECT_DOUBLE_EQ(helvetica.lineHeight(), 14.95);
  const WorkspaceFontMetrics other("DejaVu Sans", 12, 10, 3, 0);
  EXPECT_EQ(other.ascent(), 10);
  EXPECT_EQ(other.baselineOffset(), 3.5);

  EXPECT_EQ(WorkspaceFontMetrics("Helvetica", 12, 10.3, 2.2, 0.26).pixelAligned(2), (WorkspaceFontMetrics::PixelAligned{12.5, 2, 0.5}));
  EXPECT_EQ(WorkspaceFontMetrics("nimbus sans", 12, 10.3, 2.2, 0).pixelAligned(2).ascent, 12.5);
  EXPECT_EQ(WorkspaceFontMetrics("DejaVu Sans", 12, 10.3, 2.2, 0).pixelAligned(2).ascent, 10.5);

  const WorkspaceFontMetrics bold = WorkspaceFontMetrics::named("Helvetica", 20, true);
  EXPECT_EQ(bold.size, 20);
  EXPECT_GT(bold.rawAscent, 10);
}

}  // namespace
}  // namespace canvas_text_metrics_tests
