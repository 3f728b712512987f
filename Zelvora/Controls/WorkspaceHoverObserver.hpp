#pragma once
// Tells a callback when the pointer enters (true) and leaves (false) a widget.

#include <QObject>

#include <functional>

class QWidget;

class WorkspaceHoverObserver : public QObject {
 public:
  // Observes `widget` (which owns the observer) from now on.
  static WorkspaceHoverObserver* observe(QWidget& widget, std::function<void(bool)> onHover);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WorkspaceHoverObserver(QWidget& widget, std::function<void(bool)> onHover);
  std::function<void(bool)> onHover_;
};
