#pragma once
// The base of the canvas drawing surfaces: a transparent widget that never takes focus and never
// receives the mouse (events reach the widgets behind it). It turns Qt's events into three hooks:
// a drawing pass with a painter, a change of the window the view is in, and a change of the
// window's device pixel ratio. Expose, deminiaturise, activation and visibility changes of the
// window mark the view for repainting. Main thread only.

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

class CanvasPlatformView : public QWidget {
 public:
  explicit CanvasPlatformView(QWidget* parent = nullptr);
  ~CanvasPlatformView() override;

  // The native window the view is in: that of its top-level widget, once created; none before.
  QWindow* hostWindow() const { return window()->windowHandle(); }
  bool hasWindow() const { return hostWindow() != nullptr; }
  // Device pixels per point of the window, 1 without a window.
  double backingScale() const;
  // In a window that is shown, not minimised and exposed, with the view and its ancestors shown.
  virtual bool isDisplayVisible() const;

  // The drawing pass: `painter` is open on the view, `dirtyRect` what needs drawing.
  virtual void draw(QPainter& painter, const QRectF& dirtyRect);
  // After the view entered a window, left it, or moved to another one.
  virtual void windowVisibilityDidChange();
  // After the window's device pixel ratio changed (it moved to another screen).
  virtual void backingScaleDidChange();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Follows the view's window: observers move to the new one, then windowVisibilityDidChange.
  void refreshWindow();
  void observeWindow(QWindow* window);
  void forgetWindow();
  // A later repaint from the event loop, when the view still exists.
  void markForDisplayLater();

  QPointer<QWindow> observedWindow_;
  // The observed window was destroyed and no other has been looked for since.
  bool windowLost_ = false;
  std::vector<QMetaObject::Connection> visibilityObservers_;
};
