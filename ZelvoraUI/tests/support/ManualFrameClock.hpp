#pragma once
// A frame clock the test drives: frames, media time and animation ends happen when told. Several
// links may run at once; each frame ticks every link running when the frame starts, in the order
// they were started, skipping one stopped meanwhile.

#include "Kit/ZelvoraFrameClock.hpp"

#include <algorithm>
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
    auto link = std::make_unique<Link>(*this, std::move(tick));
    live_.push_back(link.get());
    ++linksStarted;
    return link;
  }
  double mediaTime() const override { return now; }
  void afterAnimation(double seconds, std::function<void()> completion) override {
    animations.push_back({seconds, std::move(completion)});
  }

  bool linkRunning() const { return !live_.empty(); }
  int runningLinks() const { return static_cast<int>(live_.size()); }
  // One display frame at `now`.
  void frame() {
    const std::vector<Link*> links = live_;
    for (Link* link : links) {
      if (std::find(live_.begin(), live_.end(), link) == live_.end()) continue;
      auto tick = link->tick;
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
    Link(ManualFrameClock& clock, std::function<void(double)> tick) : clock(clock), tick(std::move(tick)) {}
    ~Link() override { std::erase(clock.live_, this); }
    ManualFrameClock& clock;
    std::function<void(double)> tick;
  };
  std::vector<Link*> live_;
};
