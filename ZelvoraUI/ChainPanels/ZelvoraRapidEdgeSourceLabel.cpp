/*
 * Paints a name centred in a ring, both in one colour resolved again at each paint, and lets
 * pointer input through to what lies beneath.
 */
#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>

ZelvoraRapidEdgeSourceLabel::ZelvoraRapidEdgeSourceLabel(QString name, bool replacing, QWidget* parent, double fontSize)
    : QWidget(parent), name_(std::move(name)), replacing_(replacing), fontSize_(fontSize) {
  setFixedSize(68, 68);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor ZelvoraRapidEdgeSourceLabel::color() const {
  return (replacing_ ? ZelvoraPalette::accent() : ZelvoraPalette::ink()).resolve(this);
}

void ZelvoraRapidEdgeSourceLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color());
  painter.setFont(ZelvoraPalette::font(fontSize_, QFont::Bold));
  painter.drawText(rect(), Qt::AlignCenter, name_);
  // The ring inside the frame's edge.
  painter.setPen(QPen(color(), 2));
  // A stroke of 2 reaches 1 beyond its path, so the inset of 1 keeps it whole within the widget.
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}
