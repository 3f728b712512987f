#pragma once
// Repaints a widget whenever the workspace switch of its window starts or stops running, for views
// whose background goes clear during the switch. It follows the switch presentation carried in the
// widget's environment, also when the widget moves to another window. Main thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "Observation/Subscription.hpp"

class WorkspaceSwitchRunningFollower : public QObject {
 public:
  // Belongs to `widget`.
  explicit WorkspaceSwitchRunningFollower(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget* widget_;
  QPointer<QObject> owner_;
  zelvora::Subscription running_;
};
