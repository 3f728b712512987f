/*
 * Drives the subscribers from one timer that runs only while somebody is subscribed. The handle
 * given out and the list share ownership of a Subscriber; destroying the handle clears its flag
 * and takes it off the list. Nothing here locks, so subscribing, ticking and destroying belong on
 * one thread.
 */
#include "View/CanvasDisplayRefresh.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace {

struct Subscriber {
  std::function<void()> tick;
  bool subscribed = true;
};

class Refresh {
 public:
  // Never destroyed: a subscription may outlive the statics.
  static Refresh& shared() {
    static Refresh* const refresh = new Refresh;
    return *refresh;
  }

  std::shared_ptr<Subscriber> add(std::function<void()> tick) {
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->tick = std::move(tick);
    subscribers_.push_back(subscriber);
    // The pointer turns null when the application deletes its child timer, so a later subscription
    // makes a new one and remove skips the stop.
    if (!timer_) {
      timer_ = new QTimer(QCoreApplication::instance());
      timer_->setTimerType(Qt::PreciseTimer);
      timer_->setInterval(16);
      QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tickAll(); });
    }
    if (!timer_->isActive()) timer_->start();
    return subscriber;
  }

  void remove(Subscriber& subscriber) {
    subscriber.subscribed = false;
    std::erase_if(subscribers_, [&](const std::shared_ptr<Subscriber>& s) { return s.get() == &subscriber; });
    if (subscribers_.empty() && timer_) timer_->stop();
  }

 private:
  // Those subscribing during a tick first tick at the next one; the list is copied so that each
  // function lives until its call returns.
  void tickAll() {
    // If the list is A, B, C and A's tick destroys B's handle, the copy still holds B, but its
    // cleared flag makes the loop pass over it and go on to C.
    const std::vector<std::shared_ptr<Subscriber>> ticking = subscribers_;
    for (const std::shared_ptr<Subscriber>& subscriber : ticking)
      if (subscriber->subscribed) subscriber->tick();
  }

  QPointer<QTimer> timer_;
  std::vector<std::shared_ptr<Subscriber>> subscribers_;
};

class RefreshSubscription final : public CanvasDisplayRefresh::Subscription {
 public:
  explicit RefreshSubscription(std::shared_ptr<Subscriber> subscriber) : subscriber_(std::move(subscriber)) {}
  ~RefreshSubscription() override { Refresh::shared().remove(*subscriber_); }
  RefreshSubscription(const RefreshSubscription&) = delete;
  RefreshSubscription& operator=(const RefreshSubscription&) = delete;

 private:
  std::shared_ptr<Subscriber> subscriber_;
};

}  // namespace

std::unique_ptr<CanvasDisplayRefresh::Subscription> CanvasDisplayRefresh::subscribe(std::function<void()> tick) {
  return std::make_unique<RefreshSubscription>(Refresh::shared().add(std::move(tick)));
}
