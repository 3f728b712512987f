/*
 * Draws the glyph from two fixed paths: one is stroked as the arrows, the other is only measured
 * to place the ring. A change of progress is stored and repainted.
 */
#include "ChainPanels/MarkovChainSimulateIcon.hpp"

#include "Kit/ZelvoraPalette.hpp"
#include "Scene/SVGPath.hpp"

#include <QPainter>
#include <QPainterPath>

namespace {

// Parsed once per process.
const QPainterPath& arrowsPath() {
  static const QPainterPath path =
      SVGPath::painterPath("M11 7 C14 2 20 2 24 7 M21.2 6.2 L24 7 L23.2 4.2 M24 15 C20 20 14 20 11 15 M11.8 17.8 L11 15 L13.8 15.8");
  return path;
}

const QPainterPath& walkPath() {
  static const QPainterPath path = SVGPath::painterPath("M7 11 L11 7 C14 2 20 2 24 7 L27 11");
  return path;
}

}  // namespace

MarkovChainSimulateIcon::MarkovChainSimulateIcon(double walkerProgress, QWidget* parent) : QWidget(parent), progress_(walkerProgress) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void MarkovChainSimulateIcon::setWalkerProgress(double progress) {
  progress_ = progress;
  update();
}

QPointF MarkovChainSimulateIcon::walkerPoint(double progress) {
  // These two points are the ends of walkPath and must change with it.
  if (progress <= 0) return {7, 11};
  if (progress >= 1) return {27, 11};
  // pointAtPercent takes only 0 to 1, which the returns above ensure.
  const QPainterPath& walk = walkPath();
  return walk.pointAtPercent(progress);
}

void MarkovChainSimulateIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Each axis scales on its own: a widget 68 by 22 doubles x alone, so the circles become
  // ellipses.
  painter.scale(width() / 34.0, height() / 22.0);
  QPen pen(palette().color(QPalette::WindowText), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arrowsPath());
  painter.drawEllipse(QRectF(3.5, 7.5, 7, 7));
  painter.drawEllipse(QRectF(23.5, 7.5, 7, 7));
  const QPointF walker = walkerPoint(progress_);
  painter.setPen(QPen(ZelvoraPalette::accent().resolve(this), 1.5));
  // At progress 0 the ring of radius 5.4 surrounds the left state's circle of radius 3.5, both
  // centred on (7, 11).
  painter.drawEllipse(QRectF(walker.x() - 5.4, walker.y() - 5.4, 10.8, 10.8));
}
