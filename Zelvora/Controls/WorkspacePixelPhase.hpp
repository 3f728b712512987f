#pragma once
// Keeps a button's drawing on the device pixel grid: whenever the button's frame in its window
// changes, its paint phase becomes WorkspacePrimitiveButton::pixelPhase of that frame, and the
// button (label included) is drawn moved by it. While a tracked scroll area around it scrolls,
// the phase stays as it was and catches up once the scroll is at rest. A zero phase costs
// nothing: the drawing is moved only while the phase is not zero.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QWidget;

class WorkspacePixelPhase : public QObject {
 public:
  // Tracks `widget` (which owns the tracker) from now on.
  static WorkspacePixelPhase* track(QWidget& widget);

  QSizeF paintPhase() const { return paintPhase_; }
  // The geometry rule: nothing while scrolling; otherwise the phase of `windowFrame` at `scale`
  // becomes the paint phase when it differs. Never animated.
  void frameChanged(const QRectF& windowFrame, double scale);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WorkspacePixelPhase(QWidget& widget);
  void watchAncestors();
  void measure();

  QWidget& widget_;
  QSizeF paintPhase_;
  std::vector<QPointer<QWidget>> watched_;
};
