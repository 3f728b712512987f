#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QVariantMap>

#include "Observation/Subscription.hpp"

namespace zelvora {

// The process's notification hub: a poster names a notification, and every observer of that
// name hears it on a later turn of the main event loop, never inside post. Observers removed
// before their turn hear nothing. Notifications stay in this process; other instances of the
// application hear nothing. Main thread only.
class NotificationCenter : public QObject {
public:
  struct Notification {
    std::string name;
    // The poster; observers may compare it, never call through it.
    const void* object = nullptr;
    QVariantMap userInfo;
  };
  using Observer = std::function<void(const Notification&)>;

  // The process-wide centre, made on first use on the main thread.
  static NotificationCenter& defaultCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Hears every notification of that name, from any poster, while the subscription lives.
  Subscription addObserver(std::string name, Observer observer);
  // Each observer registered now hears it once, later and in registration order.
  void post(Notification notification);

private:
  struct Registration {
    std::string name;
    Observer observer;
  };

  std::shared_ptr<std::vector<std::shared_ptr<Registration>>> registrations_ =
      std::make_shared<std::vector<std::shared_ptr<Registration>>>();
};

} // namespace zelvora
