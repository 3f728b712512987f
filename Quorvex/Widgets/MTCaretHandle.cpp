/*
 * Draws the caret's drag handle and turns drags on it into caret moves on the linked label. frame_
 * is in the parent's space, path_ and hitArea() are in the shape's own, and mouse events arrive in
 * the widget's, so shapeOffset() converts between the last two.
 */
#include "Widgets/MTCaretHandle.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "Widgets/MTEditableMathLabel.hpp"

MTCaretHandle::MTCaretHandle(QWidget* parent) : QWidget(parent) { createHandlePath(); }

void MTCaretHandle::setFrame(const QRectF& frame) {
  frame_ = frame;
  const QRectF area = hitArea().translated(frame.topLeft());
  // toAlignedRect() rounds outwards to whole pixels. A 15 × 20 shape at (0, 0) has a square
  // starting at (-14.5, -12), so the widget starts at (-15, -12) and shapeOffset() is (15, 12).
  setGeometry(frame.united(area).toAlignedRect());
  createHandlePath();
  update();
}

QRectF MTCaretHandle::hitArea() const {
  return {(frame_.width() - 44) / 2, (frame_.height() - 44) / 2, 44, 44};
}

void MTCaretHandle::createHandlePath() {
  const double w = frame_.width(), h = frame_.height();
  QPainterPath path;
  path.moveTo(w / 2, 0);
  path.lineTo(w, h / 4);
  path.lineTo(w, h);
  path.lineTo(0, h);
  path.lineTo(0, h / 4);
  path.closeSubpath();
  path_ = path;
}

QPointF MTCaretHandle::shapeOffset() const { return frame_.topLeft() - QPointF(geometry().topLeft()); }

void MTCaretHandle::setColor(const QColor& color) {
  color_ = color;
  color_.setAlphaF(0.7f);
  update();
}

void MTCaretHandle::interactionBegan() {
  color_.setAlphaF(1.0f);
  update();
}

void MTCaretHandle::interactionEnded() {
  color_.setAlphaF(0.6f);
  update();
}

// The QPointer turns null once the label is destroyed, so callers must check the result.
MTEditableMathLabel* MTCaretHandle::label() const { return static_cast<MTEditableMathLabel*>(label_.data()); }
void MTCaretHandle::setLabel(MTEditableMathLabel* label) { label_ = label; }

void MTCaretHandle::handleDragAtLocalPoint(QPointF point) {
  MTEditableMathLabel* target = label();
  if (!target) return;
  const QPointF inWidget = QPointF(point.x(), point.y() - frame_.y()) + shapeOffset();
  // mapTo() needs the label to be an ancestor of this widget.
  target->moveCaretToPoint(mapTo(target, inWidget));
}

void MTCaretHandle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path_.translated(shapeOffset()), color_);
}

void MTCaretHandle::mousePressEvent(QMouseEvent* event) {
  if (!hitArea().contains(event->position() - shapeOffset())) {
    // An ignored press is passed on by Qt to the parent widget.
    event->ignore();
    return;
  }
  interactionBegan();
}

void MTCaretHandle::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) handleDragAtLocalPoint(event->position() - shapeOffset());
}

void MTCaretHandle::mouseReleaseEvent(QMouseEvent*) { interactionEnded(); }
