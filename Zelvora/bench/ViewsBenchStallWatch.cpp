/*
 * Measures event loop delay by a round trip: the pinger thread posts a stamped event, and handling
 * it raises the maximum and lets the next one go.
 */
#include "ViewsBenchStallWatch.hpp"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

#include "ViewsBenchApplication.hpp"

namespace {

const QEvent::Type pingType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct Ping : QEvent {
  explicit Ping(double sent) : QEvent(pingType), sentMs(sent) {}
  double sentMs;
};

}  // namespace

// The thread is the last member declared, so the flags it reads are set before it starts.
ViewsBenchStallWatch::ViewsBenchStallWatch()
    : pinger_([this] {
        while (running_) {
          // One ping at a time: a stalled thread is not flooded, and the one waiting tells the stall.
          if (inFlight_ == 0) {
            ++inFlight_;
            QCoreApplication::postEvent(this, new Ping(ViewsBenchApplication::now()));
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }) {}

ViewsBenchStallWatch::~ViewsBenchStallWatch() {
  running_ = false;
  pinger_.join();
  // After the join no new ping can be posted, so this clears the last one.
  QCoreApplication::removePostedEvents(this);
}

void ViewsBenchStallWatch::customEvent(QEvent* event) {
  if (event->type() != pingType) return;
  longest_ = std::max(longest_, ViewsBenchApplication::now() - static_cast<Ping*>(event)->sentMs);
  --inFlight_;
}
