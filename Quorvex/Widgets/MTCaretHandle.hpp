#pragma once
// The drag handle under the caret: a tag pointing up at the caret bar. Dragging it moves the
// editable label's caret to the point under the handle's tip. It answers clicks in a 44 × 44
// square centred on its shape, so even a small handle is easy to grab: the widget spans that
// square and its shape, and frame() is the shape's rectangle in the parent's space.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class MTEditableMathLabel;

class MTCaretHandle : public QWidget {
 public:
  explicit MTCaretHandle(QWidget* parent = nullptr);

  // The shape's rectangle in the parent's space; the widget's geometry follows it.
  QRectF frame() const { return frame_; }
  void setFrame(const QRectF& frame);
  // The 44 × 44 square centred on the shape, in the shape's own space.
  QRectF hitArea() const;
  const QPainterPath& path() const { return path_; }
  QColor color() const { return color_; }
  // The colour at alpha 0.7.
  void setColor(const QColor& color);
  void interactionBegan();
  void interactionEnded();
  MTEditableMathLabel* label() const;
  void setLabel(MTEditableMathLabel* label);
  // Moves the label's caret to the point, given in the shape's space, raised by the shape's top.
  void handleDragAtLocalPoint(QPointF point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void createHandlePath();
  // The shape's top left corner in the widget's space.
  QPointF shapeOffset() const;

  QRectF frame_;
  QPainterPath path_;
  QColor color_;
  QPointer<QWidget> label_;
};
