#pragma once
// Watches the application's left and right mouse presses and calls `dismiss` for every press in
// the guarded widget's window that lands outside the widget while the widget is shown. The press
// still goes on to whatever it hit. Presses in other windows are left alone.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class WorkspaceOutsidePointerDown : public QObject {
 public:
  // Guards `view` (which owns the watcher) from now on.
  static WorkspaceOutsidePointerDown* watch(QWidget& view, std::function<void()> dismiss);
  ~WorkspaceOutsidePointerDown() override;

  // The update pass: the current dismiss action.
  void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WorkspaceOutsidePointerDown(QWidget& view, std::function<void()> dismiss);

  struct Press {
    quint64 timestamp = 0;
    QPointF position;
    Qt::MouseButton button = Qt::NoButton;
    friend bool operator==(const Press&, const Press&) = default;
  };

  QPointer<QWidget> view_;
  Press lastPress_;
  std::function<void()> dismiss_;
};
