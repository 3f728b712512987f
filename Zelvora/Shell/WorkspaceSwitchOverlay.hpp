#pragma once
// Lies over both workspace hosts while a switch runs: it takes every pointer event over the
// workspaces, is hidden from accessibility, carries the display clock, which it starts once it is
// shown in the window, and draws the switch items of both workspaces with their live looks at
// every frame. While no switch runs it is hidden and lets everything through.

#include <QPointer>
#include <QWidget>

#include "Observation/Subscription.hpp"

class WorkspaceSwitchPresentation;

class WorkspaceSwitchOverlay : public QWidget {
 public:
  WorkspaceSwitchOverlay(WorkspaceSwitchPresentation* presentation, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  QPointer<WorkspaceSwitchPresentation> presentation_;
  zelvora::Subscription running_;
  zelvora::Subscription progress_;
};
