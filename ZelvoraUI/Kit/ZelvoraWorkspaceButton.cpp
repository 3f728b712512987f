/*
 * Builds a rounded button whose look is recomputed on each paint rather than stored. A paint asks
 * face() for the current look, which mixes the resting and hovered results of look() by the base
 * class's hover amount, then draws the shape and hands the title to paintLabel(). look() and
 * paintLabel() are virtual, so a subclass can change the colours or the label and keep the easing
 * and the shape.
 */
#include "Kit/ZelvoraWorkspaceButton.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The standard ease-in-out timing curve, (0.42, 0) and (0.58, 1).
QEasingCurve easeInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

// Passes hoverSeconds as the reduced-motion time too, so this button still eases its hover look
// under reduced motion.
ZelvoraWorkspaceButton::ZelvoraWorkspaceButton(const QString& title, bool primary, QWidget* parent,
                                               std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraWorkspaceButton(title, primary, hoverSeconds, parent, std::move(clock)) {}

ZelvoraWorkspaceButton::ZelvoraWorkspaceButton(const QString& title, bool primary, double reducedSeconds, QWidget* parent,
                                               std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraWorkspaceHoverButton(easeInOut(), reducedSeconds, parent, std::move(clock)), primary_(primary) {
  setText(title);
  setFont(ZelvoraPalette::font(15.04, QFont::DemiBold));
  setCursor(Qt::PointingHandCursor);
  ZelvoraFocusRing::setCornerRadius(this, 6);
  // As wide as the row offers.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZelvoraWorkspaceButton::setTypography(bool typography) {
  // The flag moves just the title's baseline and sizeHint() does not read it, so a repaint is
  // enough and no new layout is requested.
  typography_ = typography;
  update();
}

double ZelvoraWorkspaceButton::titleBaseline(double height) const {
  if (typography_) {
    const auto box = ZelvoraWorkspaceTextLineBox::measure("Helvetica", 15.04, 15.04, QFont::DemiBold, devicePixelRatioF());
    // The title's line box is at least 42 high, centred in the button.
    return box.baselineOffset(std::max(height, 42.0));
  }
  // Centres the ascent and descent together about the middle. With height 42, ascent 12 and
  // descent 4 the baseline is at 25, so the text runs from 13 to 29, as far from the top as from
  // the bottom.
  const QFontMetricsF metrics(font());
  return (height + metrics.ascent() - metrics.descent()) / 2;
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButton::look(bool hovered, bool isDark) const {
  return ZelvoraWorkspaceButtonFace::workspace(primary_, isEnabled(), hovered, isDark);
}

ZelvoraWorkspaceButtonFace ZelvoraWorkspaceButton::face() const {
  const bool isDark = zelvoraIsDarkAppearance(this);
  return ZelvoraWorkspaceButtonFace::blend(look(false, isDark), look(true, isDark), hoverAmount());
}

QSize ZelvoraWorkspaceButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  // The 32 is the 16 points that paintEvent() takes off each side for the label; change both
  // together. Rounding up keeps a fractional text width from losing its last part.
  return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 32)), 42);
}

void ZelvoraWorkspaceButton::paintEvent(QPaintEvent*) {
  const auto look = face();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(look.opacity);
  // The lift moves what is painted, not the widget, so the area that takes the pointer stays put
  // while the button rises.
  painter.translate(0, look.lift);
  QPainterPath shape;
  // The half-point inset puts the middle of the 1-point outline half a point inside the edge, so
  // at rest its whole width falls within the widget.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.fillPath(shape, look.fill);
  painter.fillPath(shape, look.overlay);
  painter.setPen(QPen(look.outline, 1));
  painter.drawPath(shape);
  paintLabel(painter, QRectF(rect()).adjusted(16, 0, -16, 0), look);
}

void ZelvoraWorkspaceButton::paintLabel(QPainter& painter, const QRectF& label, const ZelvoraWorkspaceButtonFace& face) {
  painter.setPen(face.text);
  painter.setFont(font());
  const double width = QFontMetricsF(font()).horizontalAdvance(text());
  // This drawText() overload takes the left end of the baseline, so the centring is done by hand.
  // A title wider than the label is neither shortened nor wrapped: it spills equally past both
  // sides.
  painter.drawText(QPointF(label.center().x() - width / 2, label.top() + titleBaseline(label.height())), text());
}
