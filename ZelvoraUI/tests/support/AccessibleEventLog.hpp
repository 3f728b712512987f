#pragma once
// What accessibility tools hear while it lives: accessibility is on (as with a screen reader
// listening: the platform's bridge is made active, which only a bus with a reader on it does) and
// each event sent is kept with the name its element had then. Main thread only.

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zelvora::testing {

class AccessibleEventLog {
 public:
  struct Event {
    QObject* object;
    QAccessible::Event type;
    QString name;
  };

  AccessibleEventLog() : wasActive_(QAccessible::isActive()) {
    current() = this;
    previous_ = QAccessible::installUpdateHandler(record);
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) platform->setActive(true);
  }
  ~AccessibleEventLog() {
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) platform->setActive(wasActive_);
    QAccessible::installUpdateHandler(previous_);
    current() = nullptr;
  }
  AccessibleEventLog(const AccessibleEventLog&) = delete;
  AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

  // The names `object` was given by the name changes heard, in order.
  std::vector<QString> namesOf(const QObject* object) const {
    std::vector<QString> names;
    for (const Event& event : events_)
      if (event.object == object && event.type == QAccessible::NameChanged) names.push_back(event.name);
    return names;
  }
  // The names of the elements the focus events heard were sent for, in order.
  std::vector<QString> focused() const {
    std::vector<QString> names;
    for (const Event& event : events_)
      if (event.type == QAccessible::Focus) names.push_back(event.name);
    return names;
  }
  const std::vector<Event>& events() const { return events_; }
  std::size_t count(QAccessible::Event type) const {
    return std::size_t(std::count_if(events_.begin(), events_.end(), [type](const Event& event) { return event.type == type; }));
  }
  void clear() { events_.clear(); }

 private:
  static AccessibleEventLog*& current() {
    static AccessibleEventLog* log = nullptr;
    return log;
  }
  static void record(QAccessibleEvent* event) {
    if (current() == nullptr) return;
    QAccessibleInterface* element = event->accessibleInterface();
    current()->events_.push_back({event->object(), event->type(), element != nullptr ? element->text(QAccessible::Name) : QString()});
  }

  bool wasActive_;
  QAccessible::UpdateHandler previous_ = nullptr;
  std::vector<Event> events_;
};

}  // namespace zelvora::testing
