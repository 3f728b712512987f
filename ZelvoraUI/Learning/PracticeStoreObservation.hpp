#pragma once
// Calls its owner back on a later turn of the main loop after the practice store announces a
// change, once however many announcements came in between: the announcement comes before the
// change, so the callback reads the new state.

#include <QObject>

#include <functional>

#include "Account/NativePracticeStore.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"

class PracticeStoreObservation {
 public:
  // Lives no longer than the context, whose thread runs the callback.
  PracticeStoreObservation(const zelvora::NativePracticeStore& store, QObject* context, std::function<void()> changed);
  PracticeStoreObservation(const PracticeStoreObservation&) = delete;
  PracticeStoreObservation& operator=(const PracticeStoreObservation&) = delete;

 private:
  ZelvoraCoalescedTurn turn_;
  zelvora::Subscription subscription_;
};
