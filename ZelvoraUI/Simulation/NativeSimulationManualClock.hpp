#pragma once

#include <deque>

#include "NativeSimulationFrameClock.hpp"
#include "NativeSimulationFrameHandlers.hpp"

namespace zelvora {

// A frame clock that stands still until moved: each advance runs the posted work, dispatches one
// frame at the new time and runs the posted work again.
class NativeSimulationManualClock final : public NativeSimulationFrameClock {
public:
  explicit NativeSimulationManualClock(double start = 0) : now_(start) {}

  double now() const override { return now_; }
  Token addFrameHandler(FrameHandler handler) override { return handlers_.add(std::move(handler)); }
  void removeFrameHandler(Token token) override { handlers_.remove(token); }
  void post(std::function<void()> work) override { posted_.push_back(std::move(work)); }

  void advance(double seconds) {
    now_ += seconds;
    drain();
    handlers_.dispatch(now_);
    drain();
  }

  // Runs the posted work, work posted meanwhile included, first in first out.
  void drain() {
    while (!posted_.empty()) {
      std::function<void()> work = std::move(posted_.front());
      posted_.pop_front();
      work();
    }
  }

  bool hasFrameHandlers() const { return !handlers_.empty(); }

private:
  double now_;
  NativeSimulationFrameHandlers handlers_;
  std::deque<std::function<void()>> posted_;
};

} // namespace zelvora
