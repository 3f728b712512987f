#include "Text/WorkspaceFontMetrics.hpp"

#include <cmath>

#include "Text/CanvasTextLine.hpp"

WorkspaceFontMetrics::WorkspaceFontMetrics(const QRawFont& font)
    : family(font.familyName()), size(font.pixelSize()), rawAscent(font.ascent()), rawDescent(font.descent()), leading(font.leading()) {}

WorkspaceFontMetrics::WorkspaceFontMetrics(QString family, double size, double rawAscent, double rawDescent, double leading)
    : family(std::move(family)), size(size), rawAscent(rawAscent), rawDescent(rawDescent), leading(leading) {}

WorkspaceFontMetrics WorkspaceFontMetrics::named(const QString& name, double size, bool bold) {
  QFont font(name);
  font.setBold(bold);
  return WorkspaceFontMetrics(canvasRawFont(font, size));
}

bool WorkspaceFontMetrics::isHelveticaFamily(const QString& family) {
  return family.compare("Helvetica", Qt::CaseInsensitive) == 0 || family.compare("Nimbus Sans", Qt::CaseInsensitive) == 0;
}

double WorkspaceFontMetrics::helveticaAdjustment() const {
  return isHelveticaFamily(family) ? 0.15 * (rawAscent + rawDescent) : 0;
}

WorkspaceFontMetrics::PixelAligned WorkspaceFontMetrics::pixelAligned(double scale) const {
  const double a = std::round(rawAscent * scale);
  const double d = std::round(rawDescent * scale);
  const double extra = isHelveticaFamily(family) ? std::round((a + d) * 0.15) : 0;
  return {(a + extra) / scale, d / scale, std::round(leading * scale) / scale};
}
