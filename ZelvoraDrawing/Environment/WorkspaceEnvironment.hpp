#pragma once
// Values a screen hands down to the widgets inside it: an ancestor widget carries a value under a
// key, and a widget reads the value of its nearest carrying ancestor (itself included), or the
// key's default when none carries it. Setting a value sends a WorkspaceEnvironmentChange event to
// every widget below the carrier that reads it from there, so readers follow every change (every
// step of an animated one). Main thread only.

#include <QEvent>
#include <QVariant>
#include <QWidget>

class WorkspaceEnvironment {
 public:
  // The event sent to the readers of a changed key; `key()` names it.
  class Change : public QEvent {
   public:
    explicit Change(const char* key) : QEvent(type()), key_(key) {}
    static QEvent::Type type();
    const char* key() const { return key_; }

   private:
    const char* key_;
  };

  // Carries `value` under `key` on `carrier` for its subtree and notifies the readers below.
  static void set(QWidget* carrier, const char* key, const QVariant& value);
  // Stops carrying `key` on `carrier`; readers below fall back to an outer carrier or the default.
  static void clear(QWidget* carrier, const char* key);
  // The value of the nearest carrier at or above `reader`; invalid when none carries the key.
  static QVariant value(const QWidget* reader, const char* key);

 private:
  static void notify(QWidget* carrier, const char* key);
};
