#pragma once
// A desktop's session bus of its own with the accessibility bus enabled, as a desktop with a
// screen reader has it: a dbus-daemon for the session, whose bus launcher (at-spi2-core) starts
// the accessibility bus and its registry when asked, and the launcher's status set enabled, which
// is what a program's toolkit reads to expose its accessibles. Everything it started stops with it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zelvora::acceptance {

class AccessibilityBus {
 public:
  // The session bus of the desktop `displayName`, its accessibility bus enabled.
  explicit AccessibilityBus(const QString& displayName);
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // The session bus's address, for the programs started on the desktop.
  const QString& sessionAddress() const { return sessionAddress_; }
  // The accessibility bus's address, for a client of it.
  const QString& accessibilityAddress() const { return accessibilityAddress_; }

 private:
  QTemporaryDir folder_;
  QProcess daemon_;
  QString sessionAddress_;
  QString accessibilityAddress_;
};

}  // namespace zelvora::acceptance
