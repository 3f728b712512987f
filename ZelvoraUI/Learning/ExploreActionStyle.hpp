#pragma once
// The look of the Explore pages' buttons: a label in Helvetica 15 semibold padded 16 by 12 on a
// rounded rectangle of radius 4. The primary look is white on the accent; the secondary look is
// ink on the card colour, washed while pressed, with a hairline outline.

#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

struct ExploreActionStyle {
  bool primary = false;

  static QFont font();
  QSizeF size(const QString& label) const;
  void draw(QPainter& painter, const QRectF& bounds, const QString& label, bool pressed, bool dark) const;
};
