#pragma once
// The application's one colour and font vocabulary. Every colour is a pair, one value for the dark
// appearance and one for the light, resolved each time it is asked for, so nothing drawn with it
// keeps a stale appearance.

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// Whether the app draws in the dark appearance: the window colour of a palette is darker than its
// text colour.
bool zelvoraIsDarkAppearance(const QPalette& palette);
bool zelvoraIsDarkAppearance(const QWidget* widget);

// Lets "Menlo" resolve to DejaVu Sans Mono; runs once, on the main thread.
void zelvoraInstallFontSubstitutions();

// One appearance-dependent colour: components on 0…255, opacity 0…1 per appearance.
struct ZelvoraAppearanceColor {
  QColor dark;
  QColor light;

  QColor resolve(bool isDark) const { return isDark ? dark : light; }
  QColor resolve(const QWidget* widget) const;
  friend bool operator==(const ZelvoraAppearanceColor&, const ZelvoraAppearanceColor&) = default;
};

// Keeps the text colour (window and button text) of `widget` on `color` in the appearance it is
// drawn in, now and after it gets a parent or the theme changes.
void zelvoraSetInk(QWidget* widget, const ZelvoraAppearanceColor& color);

namespace ZelvoraPalette {

// The sRGB colour of the dark or the light values; components are divided by 255.
QColor srgbColor(bool isDark, double darkRed, double darkGreen, double darkBlue, double lightRed,
                 double lightGreen, double lightBlue, double darkOpacity, double lightOpacity);

// "Helvetica" (Nimbus Sans here) and "Menlo" (DejaVu Sans Mono here) at a point size and weight.
QFont font(double size, QFont::Weight weight = QFont::Normal);
QFont monoFont(double size, QFont::Weight weight = QFont::Normal);
// "TimesNewRomanPSMT" (Nimbus Roman here) at a point size.
QFont timesFont(double size);

ZelvoraAppearanceColor ink();
ZelvoraAppearanceColor surface();
ZelvoraAppearanceColor secondaryInk();
ZelvoraAppearanceColor border();
ZelvoraAppearanceColor strongBorder();
ZelvoraAppearanceColor muted();
ZelvoraAppearanceColor accent();
ZelvoraAppearanceColor success();
ZelvoraAppearanceColor nsSurface();
ZelvoraAppearanceColor nsWindowBackground();
ZelvoraAppearanceColor nsInk();
ZelvoraAppearanceColor nsSecondaryInk();
ZelvoraAppearanceColor nsMuted();
ZelvoraAppearanceColor nsBorder();
ZelvoraAppearanceColor nsStrongBorder();
ZelvoraAppearanceColor nsAccent();
ZelvoraAppearanceColor nsAccentBright();
ZelvoraAppearanceColor nsWash();
ZelvoraAppearanceColor nsShadow();
ZelvoraAppearanceColor nsAccentTranslucent();
ZelvoraAppearanceColor nsSelectionBackground();
ZelvoraAppearanceColor nsInactiveSelectionBackground();
ZelvoraAppearanceColor nsSuccess();
ZelvoraAppearanceColor blue();
ZelvoraAppearanceColor amber();
ZelvoraAppearanceColor violet();
ZelvoraAppearanceColor accentWash();
ZelvoraAppearanceColor cyan();
ZelvoraAppearanceColor fixedInk();
ZelvoraAppearanceColor graphite();
ZelvoraAppearanceColor white();
ZelvoraAppearanceColor paper();
ZelvoraAppearanceColor windowBackground();
ZelvoraAppearanceColor accentBright();
ZelvoraAppearanceColor wash();
// The accent at 0.38 laid source-over on the border of the same appearance.
ZelvoraAppearanceColor accentOverBorder();
ZelvoraAppearanceColor nsAccentOverBorder();
ZelvoraAppearanceColor accentTranslucent();

}  // namespace ZelvoraPalette
