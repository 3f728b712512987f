/*
 * Subscribes to the store so that an announcement just schedules the turn that runs the callback.
 */
#include "Learning/PracticeStoreObservation.hpp"

PracticeStoreObservation::PracticeStoreObservation(const zelvora::NativePracticeStore& store, QObject* context,
                                                   std::function<void()> changed)
    : turn_(context, std::move(changed)) {
  // Declared after turn_, the subscription is destroyed before the turn it captures.
  subscription_ = store.objectWillChange().add([this] { turn_.schedule(); });
}
