#include <gtest/gtest.h>

#include <QRawFont>
#include <QTextLayout>

#include "Text/CanvasTextLine.hpp"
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

// Every character's offset is the layout's cursor position at its index, whether read from the
// glyphs (printable ASCII, also cut into several runs) or asked of the layout (anything else), and
// whether the line keeps its outlines or is only measured, at the first size or another.
TEST(CanvasTextLine, OffsetsAreTheLayoutsCursorPositions) {
  const QString lines[] = {QStringLiteral("Markov"), QStringLiteral("AVAWAY To Ty"), QStringLiteral("fifl office ffi"),
                           QStringLiteral("  a  b  "), QStringLiteral("x_{n+1} = P(x) * 0.25!"), QStringLiteral("caf\u00e9 na\u0308ive"),
                           QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc"), QStringLiteral("a\U0001F600b"), QString(300, QLatin1Char('W')), QString(9000, QLatin1Char('o'))};
  for (const bool bold : {false, true}) {
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(bold);
    for (const QString& text : lines) {
      SCOPED_TRACE(text.left(40).toStdString());
      const double size = 12.5;
      const auto line = CanvasTextLine::make(text, font, size);
      QFont reference = font;
      reference.setPixelSize(256);
      reference.setHintingPreference(QFont::PreferNoHinting);
      reference.setKerning(true);
      QTextLayout layout(text, reference);
      QTextOption option;
      option.setWrapMode(QTextOption::NoWrap);
      option.setUseDesignMetrics(true);
      layout.setTextOption(option);
      layout.beginLayout();
      QTextLine textLine = layout.createLine();
      textLine.setPosition({0, 0});
      layout.endLayout();
      for (int i = 0; i <= text.size(); ++i) ASSERT_EQ(line->offsetForIndex(i), textLine.cursorToX(i) * (size / 256)) << i;
      // A measure alone has the same width and offsets, and no outlines.
      const auto measured = CanvasTextLine::measure(text, font, size);
      EXPECT_EQ(measured->width(), line->width());
      for (int i = 0; i <= text.size(); ++i) ASSERT_EQ(measured->offsetForIndex(i), line->offsetForIndex(i)) << i;
      EXPECT_TRUE(measured->outline().isEmpty());
      EXPECT_TRUE(measured->runs().empty());
      // Measured again at other sizes (the layout kept from the first), the same line scaled.
      for (const double other : {40.0, 0.3}) {
        const auto again = CanvasTextLine::measure(text, font, other);
        EXPECT_EQ(again->width(), CanvasTextLine::make(text, font, other)->width());
        for (int i = 0; i <= text.size(); ++i) ASSERT_EQ(again->offsetForIndex(i), textLine.cursorToX(i) * (other / 256)) << i;
      }
    }
  }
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
