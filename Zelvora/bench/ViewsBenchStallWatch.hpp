#pragma once
// How long the main thread keeps the event loop waiting: a thread of its own posts a stamped event
// to the main thread every two milliseconds, and the main thread notes how late each one arrives.
// The longest delay since the last reset is the longest stall.

#include <QObject>

#include <atomic>
#include <thread>

class ViewsBenchStallWatch : public QObject {
 public:
  ViewsBenchStallWatch();
  ~ViewsBenchStallWatch() override;

  void reset() { longest_ = 0; }
  double longestMs() const { return longest_; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  std::atomic<bool> running_{true};
  std::atomic<int> inFlight_{0};
  double longest_ = 0;
  std::thread pinger_;
};
