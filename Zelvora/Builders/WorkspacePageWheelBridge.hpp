#pragma once
// Lets the mouse wheel or a two-finger swipe turn the pages of a paged area. The host places the
// bridge (a widget that takes no pointer events) over the area; while the bridge is open, vertical
// wheel events of its window over its bounds are taken from the normal scrolling and fed to a
// `WorkspacePageWheelGesture`, whose page steps reach `onPage` as +1 or -1. Horizontal scrolling,
// scrolling elsewhere, and scrolling while the host allows no page step pass by untouched.
// Main thread only.

#include <QWidget>

#include <functional>

#include "Builders/WorkspacePageWheelGesture.hpp"

class QWheelEvent;

class WorkspacePageWheelBridge : public QWidget {
 public:
  struct Fields {
    // Paging is armed only while open.
    bool isOpen = false;
    // Whether a page step may happen now; the host says no while a transition of its own runs.
    bool canPage = false;
    std::function<void(int)> onPage;
  };

  explicit WorkspacePageWheelBridge(Fields fields, QWidget* parent = nullptr);
  ~WorkspacePageWheelBridge() override;

  // An update: the host's current fields. Opening or closing the area starts a fresh gesture.
  void update(Fields fields);

  const WorkspacePageWheelGesture& gesture() const;
  // The gesture's sample of a wheel event over an area of the given height.
  static WorkspacePageWheelSample sampleOf(const QWheelEvent& event, double pageHeight);

 private:
  class Coordinator;
  Coordinator* coordinator_;
};
