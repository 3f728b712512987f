#pragma once
// Lies over both workspace hosts while a switch runs: it takes every pointer event over the
// workspaces, is hidden from accessibility, carries the display clock, which it starts once it is
// shown in the window, and draws the switch items of both workspaces with their live looks at
// every frame. While no switch runs it is hidden and lets everything through.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

#include "Observation/Subscription.hpp"

class WorkspaceSwitchLiveInk;
class WorkspaceSwitchPresentation;

class WorkspaceSwitchOverlay : public QWidget {
 public:
  WorkspaceSwitchOverlay(WorkspaceSwitchPresentation* presentation, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  // An item's picture as last blurred (kept while the switch runs): the capture it came from and
  // the deviation in pixels.
  struct Blurred {
    qint64 captureKey = 0;
    double sigma = 0;
    QImage image;
  };

  QPointer<WorkspaceSwitchPresentation> presentation_;
  zelvora::Subscription running_;
  zelvora::Subscription progress_;
  std::unordered_map<const WorkspaceSwitchLiveInk*, Blurred> blurred_;
};
