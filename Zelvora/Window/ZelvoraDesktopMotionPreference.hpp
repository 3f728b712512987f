#pragma once
// The desktop's "reduce motion" preference, the stand-in for the system setting: the environment
// variable ZELVORA_REDUCE_MOTION ("1" or "0") when it is set, else, on an X display, the XSETTINGS
// value Gtk/EnableAnimations that GNOME and other desktops publish (0 asks for reduced motion),
// read again whenever the settings manager changes it. What it reads goes to
// ZelvoraReducedMotion, which the views consult; without either, motion stays on. Main thread
// only; lives as long as the application watches the preference.

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string_view>

class ZelvoraDesktopMotionPreference : public QAbstractNativeEventFilter {
 public:
  // Reads the preference now and, on an X display without the environment override, follows the
  // settings manager's changes.
  ZelvoraDesktopMotionPreference();
  ~ZelvoraDesktopMotionPreference() override;
  ZelvoraDesktopMotionPreference(const ZelvoraDesktopMotionPreference&) = delete;
  ZelvoraDesktopMotionPreference& operator=(const ZelvoraDesktopMotionPreference&) = delete;

  // The environment override: true or false for "1" or "0" (also "true", "false"), none otherwise.
  static std::optional<bool> fromEnvironment(const QByteArray& value);
  // The integer setting `name` of an _XSETTINGS_SETTINGS property's bytes, none when the bytes
  // hold no such integer or are malformed.
  static std::optional<std::int32_t> integerSetting(const QByteArray& settings, std::string_view name);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Finds the settings manager's window and watches it; reads its settings.
  void attach();
  void read();

  std::uint32_t settingsAtom_ = 0;
  std::uint32_t selectionAtom_ = 0;
  std::uint32_t managerAtom_ = 0;
  // The settings manager's window, or 0 while there is none.
  std::uint32_t owner_ = 0;
  bool watching_ = false;
};
