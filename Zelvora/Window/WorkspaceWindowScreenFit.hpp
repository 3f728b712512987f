#pragma once
// A new window on a screen smaller than its default size opens within the screen's free area: its
// client area shrinks, and its frame moves in, until the whole window with its frame is on the
// screen. Window managers place a new window and draw its frame only once it is shown, so the fit
// is checked as the window is shown, placed and activated in its first seconds; it never grows a
// window, nor moves one that fits. Lives as a child of the window it watches.

#include <QElapsedTimer>
#include <QObject>

class QWidget;

class WorkspaceWindowScreenFit : public QObject {
 public:
  explicit WorkspaceWindowScreenFit(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  QWidget* window_;
  QElapsedTimer shown_;
};
