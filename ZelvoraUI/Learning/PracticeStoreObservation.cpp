#include "Learning/PracticeStoreObservation.hpp"

#include <QMetaObject>
#include <QPointer>

PracticeStoreObservation::PracticeStoreObservation(const zelvora::NativePracticeStore& store, QObject* context,
                                                   std::function<void()> changed) {
  subscription_ = store.objectWillChange().add(
      [weakPending = std::weak_ptr<bool>(pending_), context = QPointer<QObject>(context), changed = std::move(changed)] {
        const auto pending = weakPending.lock();
        if (!pending || *pending || context == nullptr) return;
        *pending = true;
        QMetaObject::invokeMethod(
            context,
            [weakPending, changed] {
              const auto pending = weakPending.lock();
              if (!pending) return;
              *pending = false;
              changed();
            },
            Qt::QueuedConnection);
      });
}
