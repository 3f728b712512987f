#pragma once
// A popover drawn inside its anchor's window, never a window of its own: no window system places
// it, and Qt's idea of where the window is on the screen (which an X window manager or XWayland
// can leave wrong) plays no part. It opens below its anchor, centred on it, else above it, else
// where it fits; its height is bounded by the window's, its content scrolls, and it stays within
// the window. A press outside it (its anchor's aside, which toggles it) and Escape close it.
// Main thread only.

#include <QPointer>
#include <QWidget>

class QScrollArea;

class ZelvoraWindowPopover : public QWidget {
 public:
  // `content` is shown `width` points wide, as tall as it is at that width.
  ZelvoraWindowPopover(QWidget& anchor, QWidget* content, int width);
  ~ZelvoraWindowPopover() override;

  // Shows it by its anchor, placed for the window as it is now.
  void popUp();
  QScrollArea* scrollArea() const { return scroll_; }

  // The place of a popover `size` big whose anchor is `anchor` in a window `window` big: below,
  // else above, else within the window; its height bounded by the window's.
  static QRect placement(QSize size, const QRect& anchor, QSize window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> anchor_;
  QWidget* window_;
  QWidget* content_;
  QScrollArea* scroll_;
  int width_;
};
