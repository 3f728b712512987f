#include "Kit/ZelvoraFrameClock.hpp"

#include <QElapsedTimer>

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
  // At the first refresh once the animation is over, in the links' turn: on a timer of its own the
  // end came at any point between two frames, and what it changes (a layer drawn live again) was a
  // frame of its own there, putting off the next one.
  void afterAnimation(double seconds, std::function<void()> completion) override {
    const double end = mediaTime() + seconds;
    auto waiting = std::make_shared<std::unique_ptr<CanvasDisplayRefresh::Subscription>>();
    *waiting = CanvasDisplayRefresh::subscribe([this, end, waiting, completion = std::move(completion)] {
      // Half a millisecond early counts as at the end: the refresh's timer may fire that early.
      if (mediaTime() < end - 0.0005) return;
      // The subscription goes first; the function runs to its end all the same.
      auto subscription = std::move(*waiting);
      completion();
    });
  }

 private:
  QElapsedTimer clock_;
};

}  // namespace

std::shared_ptr<ZelvoraFrameClock> ZelvoraFrameClock::standard() {
  static const auto clock = std::make_shared<TimerFrameClock>();
  return clock;
}
