#pragma once
// A frame clock the test drives: frames, media time and animation ends happen when told.

#include "Kit/ZelvoraFrameClock.hpp"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ManualFrameClock : public ZelvoraFrameClock {
 public:
  struct Pending {
    double seconds;
    std::function<void()> completion;
  };

  std::unique_ptr<ZelvoraDisplayLink> startLink(std::function<void(double)> tick) override {
    auto link = std::make_unique<Link>(*this);
    ticks_ = std::move(tick);
    live_ = link.get();
    ++linksStarted;
    return link;
  }
  double mediaTime() const override { return now; }
  void afterAnimation(double seconds, std::function<void()> completion) override {
    animations.push_back({seconds, std::move(completion)});
  }

  bool linkRunning() const { return live_ != nullptr; }
  // One display frame at `now`.
  void frame() {
    if (live_ != nullptr) {
      auto tick = ticks_;
      tick(now);
    }
  }
  // Ends the oldest pending animation.
  void finishAnimation() {
    auto pending = std::move(animations.front());
    animations.erase(animations.begin());
    pending.completion();
  }

  double now = 100;
  int linksStarted = 0;
  std::vector<Pending> animations;

 private:
  struct Link : ZelvoraDisplayLink {
    explicit Link(ManualFrameClock& clock) : clock(clock) {}
    ~Link() override {
      if (clock.live_ == this) clock.live_ = nullptr;
    }
    ManualFrameClock& clock;
  };
  std::function<void(double)> ticks_;
  Link* live_ = nullptr;
};
