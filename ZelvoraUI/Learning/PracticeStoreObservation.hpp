#pragma once
// Calls its owner back on a later turn of the main loop after the practice store announces a
// change, once however many announcements came in between: the announcement comes before the
// change, so the callback reads the new state.

#include <QObject>

#include <functional>
#include <memory>

#include "Account/NativePracticeStore.hpp"
#include "Observation/Subscription.hpp"

class PracticeStoreObservation {
 public:
  // Lives no longer than the context, whose thread runs the callback.
  PracticeStoreObservation(const zelvora::NativePracticeStore& store, QObject* context, std::function<void()> changed);

 private:
  std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
  zelvora::Subscription subscription_;
};
