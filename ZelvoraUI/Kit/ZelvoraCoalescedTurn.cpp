/*
 * Folds repeated requests into one zero-delay timer call, with pending_ as the guard both methods
 * share.
 */
#include "Kit/ZelvoraCoalescedTurn.hpp"

#include <QTimer>

void ZelvoraCoalescedTurn::schedule() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, owner_, [this] {
    if (pending_) runNow();
  });
}

void ZelvoraCoalescedTurn::runNow() {
  // Cleared before the action runs, so that the action itself can schedule another turn.
  pending_ = false;
  action_();
}
