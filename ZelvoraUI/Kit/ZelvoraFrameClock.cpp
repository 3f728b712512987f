#include "Kit/ZelvoraFrameClock.hpp"

#include <QElapsedTimer>
#include <QTimer>

#include "View/CanvasDisplayRefresh.hpp"

namespace {

class RefreshLink final : public ZelvoraDisplayLink {
 public:
  explicit RefreshLink(std::unique_ptr<CanvasDisplayRefresh::Subscription> subscription)
      : subscription_(std::move(subscription)) {}

 private:
  std::unique_ptr<CanvasDisplayRefresh::Subscription> subscription_;
};

// Every link ticks at the display's refresh, all of them in the same turn.
class TimerFrameClock final : public ZelvoraFrameClock {
 public:
  TimerFrameClock() { clock_.start(); }
  std::unique_ptr<ZelvoraDisplayLink> startLink(std::function<void(double)> tick) override {
    return std::make_unique<RefreshLink>(
        CanvasDisplayRefresh::subscribe([this, tick = std::move(tick)] { tick(mediaTime()); }));
  }
  double mediaTime() const override { return clock_.nsecsElapsed() / 1e9; }
  void afterAnimation(double seconds, std::function<void()> completion) override {
    QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000 + 0.5)), std::move(completion));
  }

 private:
  QElapsedTimer clock_;
};

}  // namespace

std::shared_ptr<ZelvoraFrameClock> ZelvoraFrameClock::standard() {
  static const auto clock = std::make_shared<TimerFrameClock>();
  return clock;
}
