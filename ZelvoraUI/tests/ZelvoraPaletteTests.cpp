/*
 * Pins the palette's colours in both appearances, how an appearance is chosen, and the fonts.
 * resolve() takes either a flag, true for dark, or a widget whose palette decides, and expectColor
 * checks what comes back.
 */
#include "Kit/ZelvoraPalette.hpp"

#include <QWidget>

#include <gtest/gtest.h>

namespace zelvora_palette_tests {
namespace {

// Channels are compared on a 0 to 255 scale without rounding, so that composites with fractional
// values can be checked.
void expectColor(const QColor& color, double red, double green, double blue, double opacity) {
  EXPECT_NEAR(color.redF() * 255, red, 0.01);
  EXPECT_NEAR(color.greenF() * 255, green, 0.01);
  EXPECT_NEAR(color.blueF() * 255, blue, 0.01);
  EXPECT_NEAR(color.alphaF(), opacity, 1e-4);
}

TEST(ZelvoraPalette, ResolvesEachAppearance) {
  expectColor(ZelvoraPalette::ink().resolve(true), 235, 235, 235, 1);
  expectColor(ZelvoraPalette::ink().resolve(false), 5, 5, 5, 1);
  expectColor(ZelvoraPalette::border().resolve(false), 27, 27, 25, 0.12);
  expectColor(ZelvoraPalette::strongBorder().resolve(false), 27, 27, 25, 0.22);
  for (const auto& same : {ZelvoraPalette::accent(), ZelvoraPalette::muted(), ZelvoraPalette::success(), ZelvoraPalette::nsShadow()})
    EXPECT_EQ(same.dark, same.light);
  EXPECT_EQ(ZelvoraPalette::secondaryInk(), ZelvoraPalette::nsSecondaryInk());
}

// Source-over blending: with the accent (209, 31, 31) at 0.38 over the light border's 0.12, alpha
// is 0.38 + 0.12 * 0.62 = 0.4544 and red is (209 * 0.38 + 27 * 0.0744) / 0.4544 = 179.201.
TEST(ZelvoraPalette, AccentOverBorderComposites) {
  expectColor(ZelvoraPalette::accentOverBorder().resolve(true), 210.135, 72.544, 71.408, 0.4916);
  expectColor(ZelvoraPalette::accentOverBorder().resolve(false), 179.201, 30.345, 30.018, 0.4544);
}

TEST(ZelvoraPalette, FollowsTheWidgetsPalette) {
  QWidget widget;
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(10, 10, 10));
  dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
  widget.setPalette(dark);
  expectColor(ZelvoraPalette::ink().resolve(&widget), 235, 235, 235, 1);
  QPalette light;
  light.setColor(QPalette::Window, Qt::white);
  light.setColor(QPalette::WindowText, Qt::black);
  // The same widget changes appearance here, so a result remembered from the dark palette would
  // fail.
  widget.setPalette(light);
  expectColor(ZelvoraPalette::ink().resolve(&widget), 5, 5, 5, 1);
  expectColor(ZelvoraPalette::ink().resolve(nullptr), 5, 5, 5, 1);
}

TEST(ZelvoraPalette, FontsUseTheStandInFamilies) {
  // QFontInfo reports the font actually matched, not the one asked for, so these families must be
  // installed.
  EXPECT_TRUE(QFontInfo(ZelvoraPalette::font(16)).family().startsWith("Nimbus Sans"));
  EXPECT_TRUE(QFontInfo(ZelvoraPalette::monoFont(11.52, QFont::Bold)).family().startsWith("DejaVu Sans Mono"));
  // A point of the layout is a logical pixel, whatever the screen's logical DPI.
  EXPECT_EQ(QFontInfo(ZelvoraPalette::font(20.8, QFont::Bold)).pixelSize(), 21);
  EXPECT_EQ(QFontInfo(ZelvoraPalette::monoFont(14.4)).pixelSize(), 14);
}

}  // namespace
}  // namespace zelvora_palette_tests
