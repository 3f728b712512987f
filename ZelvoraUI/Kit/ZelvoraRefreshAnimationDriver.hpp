#pragma once
// Qt's own animations (the views' QVariantAnimations, the style's) advance at the display's
// refresh, in the turn every display link ticks in, instead of on a timer of Qt's own at a phase
// of its own: what they move is drawn in the same frame as everything else that moves. Installed
// once by the application, the view test programs and the views benchmark. Main thread only.

#include <QAnimationDriver>
#include <QApplication>

#include <memory>

#include "View/CanvasDisplayRefresh.hpp"

class ZelvoraRefreshAnimationDriver final : public QAnimationDriver {
 public:
  // Makes a driver on the refresh the animations' on the application's thread, once. It is never
  // let go (uninstalled as the application ends, Qt would start its own timer for what still
  // runs), and stays reachable from here.
  static void install(QApplication&) {
    static ZelvoraRefreshAnimationDriver* const driver = [] {
      auto* made = new ZelvoraRefreshAnimationDriver;
      made->QAnimationDriver::install();
      return made;
    }();
    (void)driver;
  }

 protected:
  // Subscribed to the refresh while animations run.
  void start() override {
    QAnimationDriver::start();
    if (!refresh_) refresh_ = CanvasDisplayRefresh::subscribe([this] { advance(); });
  }
  void stop() override {
    refresh_.reset();
    QAnimationDriver::stop();
  }

 private:
  ZelvoraRefreshAnimationDriver() = default;

  std::unique_ptr<CanvasDisplayRefresh::Subscription> refresh_;
};
