#pragma once
// The pointer the benchmark moves. On an X display it goes through the XTEST extension, as a
// person's mouse does (the server sends the program its events); offscreen the same events are
// posted to the widget under the point. Calls return at once; the events arrive on later turns.

#include <QPoint>
#include <QPointer>
#include <QWidget>

struct _XDisplay;

class ViewsBenchPointer {
 public:
  ViewsBenchPointer();
  ~ViewsBenchPointer();
  ViewsBenchPointer(const ViewsBenchPointer&) = delete;
  ViewsBenchPointer& operator=(const ViewsBenchPointer&) = delete;

  // Points are in `target`'s coordinates.
  void move(QWidget* target, QPoint point);
  void press(QWidget* target, QPoint point);
  void release(QWidget* target, QPoint point);
  void click(QWidget* target, QPoint point);
  // One notch of the wheel; `up` zooms in.
  void wheel(QWidget* target, QPoint point, bool up);

 private:
  void post(QWidget* target, QPoint point, int type, bool held);
  void flush();

  _XDisplay* display_ = nullptr;
  bool held_ = false;
};
