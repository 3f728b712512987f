#include "Kit/ZelvoraWorkspaceButton.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ZelvoraWorkspaceButton::ZelvoraWorkspaceButton(const QString& title, bool primary, QWidget* parent)
    : ZelvoraWorkspaceHoverButton(parent), primary_(primary) {
  setText(title);
  setFont(ZelvoraPalette::font(15.04, QFont::DemiBold));
  setCursor(Qt::PointingHandCursor);
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButton::face() const {
  return ZelvoraWorkspaceButtonFace::workspace(primary_, isEnabled(), hovered(), zelvoraIsDarkAppearance(this));
}

QSize ZelvoraWorkspaceButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 32)), 42);
}

void ZelvoraWorkspaceButton::paintEvent(QPaintEvent*) {
  const auto look = face();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(look.opacity);
  painter.translate(0, look.lift);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.fillPath(shape, look.fill);
  painter.fillPath(shape, look.overlay);
  painter.setPen(QPen(look.outline, 1));
  painter.drawPath(shape);
  painter.setPen(look.text);
  painter.drawText(QRectF(rect()).adjusted(16, 0, -16, 0), Qt::AlignCenter, text());
}
