/*
 * Checks that the shortening in ZelvoraElidedText::right gives the very string that Qt gives when
 * it measures the whole text. elidedWhole is the reference. The test runs both over 9 texts, 3
 * fonts and 5 widths, 135 comparisons in all, and a mismatch names its text, font and width.
 */
#include "Kit/ZelvoraElidedText.hpp"
#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace zelvora_elided_text_tests {
namespace {

// What the metrics give when they measure the whole text.
QString elidedWhole(const QFont& font, const QString& text, double width) {
  const QFontMetricsF metrics(font);
  // A text exactly as wide as the limit counts as fitting and comes back unchanged.
  return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

TEST(ZelvoraElidedText, ALongTextIsShortenedAsWhenItIsMeasuredWhole) {
  const QString name(20000, QLatin1Char('a'));
  struct Case {
    const char* name;
    QString text;
  };
  const Case cases[] = {
      {"a 100,000-letter name", name},
      {"the name in an edge line", "edge " + name + " " + name + " 1/2"},
      {"words", QStringLiteral("node r0c1 2 0 ").repeated(400)},
      {"kerned pairs and ligatures", QStringLiteral("AVATAR office Wa To fi ffl ").repeated(200)},
      {"combining accents", QStringLiteral("e\u0301a\u0308 ").repeated(1500)},
      {"narrow letters that fit a wide line", QStringLiteral("i").repeated(3000)},
      {"a right-to-left word far on", name + QStringLiteral(" \u05e9\u05dc\u05d5\u05dd")},
      {"a separator of variants", QStringLiteral("a").repeated(4000) + QChar(0x9c) + "b"},
      {"a bidi control far on", QStringLiteral("b").repeated(4000) + QChar(0x202e) + "cd"},
  };
  const QFont fonts[] = {ZelvoraPalette::font(13, QFont::Normal), ZelvoraPalette::font(14.4, QFont::Bold),
                         ZelvoraPalette::monoFont(13.76)};
  for (const auto& test : cases) {
    for (const QFont& font : fonts) {
      // The widths run from 0, where no letter has room, to 20000, wide enough that a long run of
      // narrow letters can fit while the 20,000-letter name is still tested against it.
      for (const double width : {0.0, 1.0, 106.0, 333.5, 20000.0}) {
        EXPECT_EQ(ZelvoraElidedText::right(font, test.text, width), elidedWhole(font, test.text, width))
            << test.name << " in " << font.family().toStdString() << " at " << width;
      }
    }
  }
}

}  // namespace
}  // namespace zelvora_elided_text_tests
