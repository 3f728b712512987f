/*
 * Draws a ring with a numeral inside, both chosen by looking up the type string in mark. The size
 * hint and the painting use the same lookup, so an unknown type takes no room and paints nothing.
 */
#include "Learning/ReferenceTypeBadge.hpp"

#include <QPainter>

ReferenceTypeBadge::ReferenceTypeBadge(std::string type, bool compact, QWidget* parent)
    : QWidget(parent), type_(std::move(type)), compact_(compact) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(QString::fromStdString(type_));
}

QSize ReferenceTypeBadge::sizeHint() const {
  // With the Fixed policy this hint is also the size a layout gives.
  if (!mark(type_)) return {0, 0};
  return {int(side()), int(side())};
}

void ReferenceTypeBadge::paintEvent(QPaintEvent*) {
  const auto found = mark(type_);
  if (!found) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = found->color.resolve(this);
  const double ring = compact_ ? 1.5 : 2;
  const QRectF square(0, 0, side(), side());
  painter.setPen(QPen(color, ring));
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the inset of half a ring keeps the stroke inside: a compact
  // ring runs from 0.75 to 19.25 and its outer edge meets 0 and 20.
  painter.drawEllipse(square.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
  QFont font = ZelvoraPalette::monoFont(compact_ ? 11.2 : 12.48, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -1.5);
  painter.setFont(font);
  // The numeral carries 1.5 points of padding on its right.
  painter.drawText(square.adjusted(0, 0, -1.5, 0), Qt::AlignCenter, QString::fromStdString(found->numeral));
}

std::optional<ReferenceTypeBadge::Mark> ReferenceTypeBadge::mark(const std::string& type) {
  if (type == "critical") return Mark{"I", ZelvoraPalette::accent()};
  if (type == "important") return Mark{"II", ZelvoraPalette::amber()};
  if (type == "extras") return Mark{"III", ZelvoraPalette::violet()};
  return std::nullopt;
}
