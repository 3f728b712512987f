/*
 * Measures and paints a button's look without holding a widget: the caller passes the bounds,
 * label, pressed state and appearance. Measuring and drawing share one font and the same paddings,
 * so they must change together.
 */
#include "Learning/ExploreActionStyle.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "Kit/ZelvoraPalette.hpp"
#include "Learning/LearningLayout.hpp"

namespace {

constexpr double horizontalPadding = 16;
constexpr double verticalPadding = 12;
constexpr double cornerRadius = 4;

}  // namespace

QFont ExploreActionStyle::font() { return ZelvoraPalette::font(15, QFont::DemiBold); }

QSizeF ExploreActionStyle::size(const QString& label) const {
  const QFontMetricsF metrics(font());
  // The height comes from the font, not the label's glyphs, so buttons with different labels stand
  // equally high. A label 60 points wide gives 60 + 2 * 16 = 92.
  return {metrics.horizontalAdvance(label) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void ExploreActionStyle::draw(QPainter& painter, const QRectF& bounds, const QString& label, bool pressed,
                              bool dark) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
  painter.setClipPath(shape);
  // Pressing changes the secondary fill only; the primary one stays on the accent.
  const QColor fill = primary ? ZelvoraPalette::accent().resolve(dark)
                      : pressed
                          ? LearningLayout::pressedWash(dark)
                          : ZelvoraPalette::surface().resolve(dark);
  painter.fillPath(shape, fill);
  LearningLayout::strokeInside(painter, bounds, cornerRadius,
                               primary ? ZelvoraPalette::accent().resolve(dark) : ZelvoraPalette::border().resolve(dark));
  painter.setFont(font());
  painter.setPen(primary ? QColor(Qt::white) : ZelvoraPalette::ink().resolve(dark));
  // Takes off the paddings that size() added, which leaves the label its measured width.
  painter.drawText(bounds.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                   Qt::AlignCenter | Qt::TextSingleLine, label);
  painter.restore();
}
