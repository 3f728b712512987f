#pragma once
// The opacity a workspace hands to the canvas hosts inside it. A canvas paints its own layers, so
// fading its widget as a whole would not reach them: the host reads canvasOpacity from its
// environment instead and paints with it. WorkspaceCanvasOpacity writes that value on a widget
// for its subtree; an animated change writes every intermediate value, so hosts repaint at each
// step. Main thread only.

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class WorkspaceCanvasOpacity : public QObject {
 public:
  static constexpr const char* key = "canvasOpacity";

  // The opacity `reader` sees: that of the nearest carrier above it, 1 when none sets it.
  static double canvasOpacity(const QWidget* reader);
  static void setCanvasOpacity(QWidget* carrier, double opacity);

  // Carries `opacity` on `carrier` (owned by it) from now on.
  WorkspaceCanvasOpacity(QWidget* carrier, double opacity);

  double opacity() const { return opacity_; }
  // Moves to `opacity` at once, or over `duration` seconds along `curve`, writing every step.
  void setOpacity(double opacity);
  void animateOpacity(double opacity, double duration, const QEasingCurve& curve);
  // The running animation, if any; tests step it with setCurrentTime.
  QVariantAnimation* animation() const { return animation_.get(); }

 private:
  void write(double opacity);

  QPointer<QWidget> carrier_;
  double opacity_;
  std::unique_ptr<QVariantAnimation> animation_;
};
