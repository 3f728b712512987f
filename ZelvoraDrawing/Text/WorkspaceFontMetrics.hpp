#pragma once
// The raw metrics of a font, the ascent correction of the Helvetica family (served here by Nimbus
// Sans, which counts as Helvetica), and metrics snapped to the device pixels of a display scale.

#include <QFont>
#include <QRawFont>
#include <QString>

struct WorkspaceFontMetrics {
  struct PixelAligned {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    friend bool operator==(const PixelAligned&, const PixelAligned&) = default;
  };

  QString family;
  double size = 0;
  double rawAscent = 0;
  double rawDescent = 0;
  double leading = 0;

  explicit WorkspaceFontMetrics(const QRawFont& font);
  WorkspaceFontMetrics(QString family, double size, double rawAscent, double rawDescent, double leading);
  // The font of that name at `size` points, bold when asked and a bold face exists.
  static WorkspaceFontMetrics named(const QString& name, double size, bool bold);

  // True for Helvetica and its stand-in, ignoring case.
  static bool isHelveticaFamily(const QString& family);
  // 0.15 × (ascent + descent) for Helvetica, else 0.
  double helveticaAdjustment() const;
  double ascent() const { return rawAscent + helveticaAdjustment(); }
  double lineHeight() const { return ascent() + rawDescent; }
  double baselineOffset() const { return (ascent() - rawDescent) / 2; }
  // Ascent, descent and leading on the pixel grid of a positive finite display scale.
  PixelAligned pixelAligned(double scale) const;

  friend bool operator==(const WorkspaceFontMetrics&, const WorkspaceFontMetrics&) = default;
};
