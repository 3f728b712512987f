#pragma once
// The blinking caret of the editable math label: a bar one point wide and, under it, the drag
// handle. Sizes are given for a 30-point font and scale with the caret's font size (or its slot's
// height). The caret's frame origin is a point: the bar's top left corner, in the label's space
// (y down); the widget itself spans the bar and the handle around that point.
//
// While it has a parent the caret blinks every 0.5 s; every caret update keeps the bar visible
// for 0.7 s before blinking resumes.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <QWidget>

class MTCaretHandle;
class MTEditableMathLabel;

class MTCaretView : public QWidget {
 public:
  explicit MTCaretView(MTEditableMathLabel* editor);

  // The caret's baseline point in the label's space.
  void setPosition(QPointF position);
  void setFontSize(double size);
  void setBaselineFontSize(double size);
  // The slot the caret fills, in the label's space: the bar takes its top and height.
  void setSlotBounds(const QRectF& slot);
  void showHandle(bool shown);
  void blink();
  void delayBlink();
  const QColor& caretColor() const { return caretColor_; }
  void setCaretColor(const QColor& color);

  QPointF frameOrigin() const { return origin_; }
  double scale() const { return scale_; }
  double baselineScale() const { return baselineScale_; }
  // The bar's rectangle in the label's space.
  QRectF barFrame() const;
  QWidget& blinker() const { return *blinker_; }
  MTCaretHandle& handle() const { return *handle_; }
  QTimer* blinkTimer() const { return blinkTimer_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void doLayout();
  void didMoveToSuperview();

  QWidget* blinker_;
  MTCaretHandle* handle_;
  double scale_;
  double baselineScale_;
  QColor caretColor_;
  QTimer* blinkTimer_ = nullptr;
  QPointF origin_;
};
