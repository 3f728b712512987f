/*
 * Defines the colours as dark and light pairs, and the fonts at sizes corrected for the screen's
 * DPI. The colour functions build a new pair on each call, and a caller picks one side with
 * resolve, which for a widget compares the lightness of its palette's window and text colours.
 * Many unprefixed colours forward to an ns function, so a change there reaches both names. The
 * only state kept here is the one-time font substitution.
 */
#include "Kit/ZelvoraPalette.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Strictly darker: equal lightness counts as light. Window 10 with text 235 is dark.
bool zelvoraIsDarkAppearance(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// A null widget counts as light, and so resolves to the light colour.
bool zelvoraIsDarkAppearance(const QWidget* widget) {
  return widget != nullptr && zelvoraIsDarkAppearance(widget->palette());
}

// The static's initialiser runs on the first call only, so builtFont can call this for every font
// it makes.
void zelvoraInstallFontSubstitutions() {
  // Helvetica is served by Nimbus Sans through fontconfig's own alias; Menlo has none.
  static const bool installed = [] {
    QFont::insertSubstitution("Menlo", "DejaVu Sans Mono");
    return true;
  }();
  (void)installed;
}

// Both roles are set because labels draw their text with WindowText and buttons with ButtonText.
void zelvoraSetInk(QWidget* widget, const ZelvoraAppearanceColor& color) {
  ZelvoraAppearanceRoles::set(*widget, QPalette::WindowText, color);
  ZelvoraAppearanceRoles::set(*widget, QPalette::ButtonText, color);
}

QColor ZelvoraAppearanceColor::resolve(const QWidget* widget) const { return resolve(zelvoraIsDarkAppearance(widget)); }

namespace ZelvoraPalette {
namespace {

// Dark components come first, then light, then the two opacities in the same order. srgbColor
// receives the full set both times and its flag picks the half.
ZelvoraAppearanceColor pair(double dr, double dg, double db, double lr, double lg, double lb, double darkOpacity = 1,
                            double lightOpacity = 1) {
  return {srgbColor(true, dr, dg, db, lr, lg, lb, darkOpacity, lightOpacity),
          srgbColor(false, dr, dg, db, lr, lg, lb, darkOpacity, lightOpacity)};
}

ZelvoraAppearanceColor same(double r, double g, double b, double opacity = 1) { return pair(r, g, b, r, g, b, opacity, opacity); }

// Source-over blending of the accent on a translucent border. For the dark border at 0.18 the
// opacity is 0.38 + 0.18 * 0.62 = 0.4916, and red is (209 * 0.38 + 214 * 0.1116) / 0.4916, about
// 210.
QColor overBorder(double br, double bg, double bb, double borderOpacity) {
  constexpr double accentOpacity = 0.38;
  const double opacity = accentOpacity + borderOpacity * (1 - accentOpacity);
  auto component = [&](double accent, double border) {
    // Dividing by the opacity undoes the premultiplied sum, since QColor holds plain components;
    // 255 then brings them to 0…1. The opacity is at least 0.38 for any border opacity from 0 to
    // 1, so it is never zero.
    return (accent * accentOpacity + border * borderOpacity * (1 - accentOpacity)) / opacity / 255;
  };
  // 209, 31, 31 repeats nsAccent's value; the two must change together.
  return QColor::fromRgbF(float(component(209, br)), float(component(31, bg)), float(component(31, bb)), float(opacity));
}

QFont builtFont(const QString& family, double size, QFont::Weight weight) {
  zelvoraInstallFontSubstitutions();
  QFont font(family);
  // Sizes are in points of the layout, where a point is a logical pixel; Qt's point sizes are
  // scaled by the screen's logical DPI, so convert, or every text would be a third too large on a
  // 96-DPI screen.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // At 96 DPI a size of 12.48 becomes 9.36 points, which is 12.48 logical pixels. The primary
  // screen's DPI is used whichever screen the text appears on, and without a screen the size is
  // taken unconverted.
  font.setPointSizeF(screen == nullptr ? size : size * 72.0 / screen->logicalDotsPerInchY());
  font.setWeight(weight);
  return font;
}

}  // namespace

QColor srgbColor(bool isDark, double darkRed, double darkGreen, double darkBlue, double lightRed, double lightGreen,
                 double lightBlue, double darkOpacity, double lightOpacity) {
  if (isDark)
    return QColor::fromRgbF(float(darkRed / 255), float(darkGreen / 255), float(darkBlue / 255), float(darkOpacity));
  return QColor::fromRgbF(float(lightRed / 255), float(lightGreen / 255), float(lightBlue / 255), float(lightOpacity));
}

QFont font(double size, QFont::Weight weight) { return builtFont("Helvetica", size, weight); }
QFont monoFont(double size, QFont::Weight weight) { return builtFont("Menlo", size, weight); }
QFont timesFont(double size) { return builtFont("Nimbus Roman", size, QFont::Normal); }

ZelvoraAppearanceColor ink() { return nsInk(); }
ZelvoraAppearanceColor surface() { return nsSurface(); }
ZelvoraAppearanceColor secondaryInk() { return nsSecondaryInk(); }
ZelvoraAppearanceColor border() { return nsBorder(); }
ZelvoraAppearanceColor strongBorder() { return nsStrongBorder(); }
ZelvoraAppearanceColor muted() { return nsMuted(); }
ZelvoraAppearanceColor accent() { return nsAccent(); }
ZelvoraAppearanceColor success() { return nsSuccess(); }
ZelvoraAppearanceColor nsSurface() { return pair(18, 18, 18, 255, 255, 255); }
ZelvoraAppearanceColor nsWindowBackground() { return pair(10, 10, 10, 255, 255, 255); }
ZelvoraAppearanceColor nsInk() { return pair(235, 235, 235, 5, 5, 5); }
ZelvoraAppearanceColor nsSecondaryInk() { return pair(214, 214, 209, 79, 79, 74); }
ZelvoraAppearanceColor nsMuted() { return same(139, 139, 133); }
// The last two numbers are opacities, dark then light. nsStrongBorder has the same colours and is
// only more opaque.
ZelvoraAppearanceColor nsBorder() { return pair(214, 214, 209, 27, 27, 25, 0.18, 0.12); }
ZelvoraAppearanceColor nsStrongBorder() { return pair(214, 214, 209, 27, 27, 25, 0.3, 0.22); }
ZelvoraAppearanceColor nsAccent() { return same(209, 31, 31); }
ZelvoraAppearanceColor nsAccentBright() { return same(240, 68, 68); }
ZelvoraAppearanceColor nsWash() { return pair(255, 255, 255, 5, 5, 5, 0.04, 0.04); }
ZelvoraAppearanceColor nsShadow() { return same(15, 18, 24, 0.06); }
// The dark side takes nsAccentBright's components and the light side nsAccent's.
ZelvoraAppearanceColor nsAccentTranslucent() { return pair(240, 68, 68, 209, 31, 31, 0.5, 0.28); }
ZelvoraAppearanceColor nsSelectionBackground() { return same(180, 213, 254); }
ZelvoraAppearanceColor nsInactiveSelectionBackground() { return same(212, 212, 212); }
ZelvoraAppearanceColor nsSuccess() { return same(31, 169, 113); }
ZelvoraAppearanceColor blue() { return same(58, 123, 219); }
ZelvoraAppearanceColor amber() { return same(217, 138, 26); }
ZelvoraAppearanceColor violet() { return same(111, 60, 195); }
ZelvoraAppearanceColor accentWash() { return pair(209, 31, 31, 209, 31, 31, 0.12, 0.08); }
ZelvoraAppearanceColor cyan() { return same(159, 242, 242); }
// nsInk's light value in both appearances, for ink that must not turn light in the dark
// appearance.
ZelvoraAppearanceColor fixedInk() { return same(5, 5, 5); }
ZelvoraAppearanceColor graphite() { return same(47, 47, 42); }
ZelvoraAppearanceColor white() { return same(255, 255, 255); }
ZelvoraAppearanceColor paper() { return pair(236, 236, 232, 255, 255, 255); }
ZelvoraAppearanceColor windowBackground() { return nsWindowBackground(); }
ZelvoraAppearanceColor accentBright() { return nsAccentBright(); }
ZelvoraAppearanceColor wash() { return nsWash(); }
// Repeats nsBorder's components and opacities, so a change to the border has to be made here too.
ZelvoraAppearanceColor accentOverBorder() { return {overBorder(214, 214, 209, 0.18), overBorder(27, 27, 25, 0.12)}; }
ZelvoraAppearanceColor nsAccentOverBorder() { return accentOverBorder(); }
ZelvoraAppearanceColor accentTranslucent() { return nsAccentTranslucent(); }

}  // namespace ZelvoraPalette
