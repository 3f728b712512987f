/*
 * Keeps observers in a shared list and delivers notifications through the event loop. The list
 * alone owns a registration between deliveries; subscriptions and queued deliveries hold weak
 * references, so removing it from the list silences deliveries already queued.
 */
#include "Observation/NotificationCenter.hpp"

#include <algorithm>

#include <QMetaObject>

namespace zelvora {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed, so observers that outlive the event loop can still unregister.
  static NotificationCenter* const center = new NotificationCenter;
  return *center;
}

Subscription NotificationCenter::addObserver(std::string name, Observer observer) {
  auto registration = std::make_shared<Registration>(Registration{std::move(name), std::move(observer)});
  registrations_->push_back(registration);
  // The weak list lets a subscription end after its centre is gone.
  return Subscription([list = std::weak_ptr(registrations_), weak = std::weak_ptr(registration)] {
    const auto registration = weak.lock();
    const auto registrations = list.lock();
    if (registration && registrations) std::erase(*registrations, registration);
  });
}

void NotificationCenter::post(Notification notification) {
  // The receivers are fixed here, so an observer added after the post does not hear it.
  std::vector<std::weak_ptr<Registration>> receivers;
  for (const auto& registration : *registrations_)
    if (registration->name == notification.name) receivers.push_back(registration);
  if (receivers.empty()) return;
  QMetaObject::invokeMethod(
      this,
      [receivers = std::move(receivers), notification = std::move(notification)] {
        for (const auto& weak : receivers)
          if (const auto registration = weak.lock()) registration->observer(notification);
      },
      Qt::QueuedConnection);
}

} // namespace zelvora
