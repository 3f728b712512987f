#include "Kit/ZelvoraFrameClock.hpp"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class TimerLink final : public ZelvoraDisplayLink {
 public:
  TimerLink(std::function<void(double)> tick, const QElapsedTimer& clock) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(16);
    QObject::connect(timer_, &QTimer::timeout, [tick = std::move(tick), &clock] { tick(clock.nsecsElapsed() / 1e9); });
    timer_->start();
  }
  // A link is often let go from its own tick: the timer stops at once and goes once its event ends.
  ~TimerLink() override {
    timer_->stop();
    timer_->disconnect();
    timer_->deleteLater();
  }
  TimerLink(const TimerLink&) = delete;
  TimerLink& operator=(const TimerLink&) = delete;

 private:
  QTimer* timer_;
};

class TimerFrameClock final : public ZelvoraFrameClock {
 public:
  TimerFrameClock() { clock_.start(); }
  std::unique_ptr<ZelvoraDisplayLink> startLink(std::function<void(double)> tick) override {
    return std::make_unique<TimerLink>(std::move(tick), clock_);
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
