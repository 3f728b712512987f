#pragma once
// Follows the window a widget lies in. Qt tells only the widget whose parent changed, so the
// follower watches the widget and every ancestor and calls back with the new window (null when the
// widget has no parent) whenever it or any ancestor is placed elsewhere and the window differs from
// the one last seen. It lives as the widget's child. Main thread only.

#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class WorkspaceWindowFollower : public QObject {
 public:
  WorkspaceWindowFollower(QWidget& widget, std::function<void(QWidget* window)> onWindowChanged);

  // The window the widget lies in now, or null.
  QWidget* window() const { return window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Watches the widget and its present ancestors, and only them.
  void watchAncestry();
  // Watches the present ancestry and calls back if the window changed.
  void follow();

  QWidget& widget_;
  std::function<void(QWidget*)> onWindowChanged_;
  // The widget and its ancestors, watched for a change of parent.
  std::vector<QPointer<QWidget>> watched_;
  QPointer<QWidget> window_;
};
