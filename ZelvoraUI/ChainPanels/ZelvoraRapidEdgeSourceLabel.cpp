#include "ChainPanels/ZelvoraRapidEdgeSourceLabel.hpp"

#include "Kit/ZelvoraPalette.hpp"

#include <QPainter>

ZelvoraRapidEdgeSourceLabel::ZelvoraRapidEdgeSourceLabel(QString name, bool replacing, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), replacing_(replacing) {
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
  painter.setFont(ZelvoraPalette::font(20, QFont::Bold));
  painter.drawText(rect(), Qt::AlignCenter, name_);
  // The ring inside the frame's edge.
  painter.setPen(QPen(color(), 2));
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}
