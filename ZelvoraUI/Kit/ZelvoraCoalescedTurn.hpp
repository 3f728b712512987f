#pragma once
// Runs an action once on a later turn of the event loop however often it is asked for before
// then: a view redraws after a model's will-change announcement, reading the new state.

#include <QObject>

#include <functional>

class ZelvoraCoalescedTurn {
 public:
  ZelvoraCoalescedTurn(QObject* owner, std::function<void()> action) : owner_(owner), action_(std::move(action)) {}

  void schedule();
  // Runs it now, and the queued turn does nothing.
  void runNow();
  bool isPending() const { return pending_; }

 private:
  QObject* owner_;
  std::function<void()> action_;
  bool pending_ = false;
};
