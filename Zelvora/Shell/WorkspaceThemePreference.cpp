#include "Shell/WorkspaceThemePreference.hpp"

#include "Shell/WorkspaceApplicationTheme.hpp"

#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace WorkspaceThemePreference {
namespace {

struct Listener {
  QPointer<QObject> owner;
  std::function<void()> changed;
};

std::vector<Listener>& listeners() {
  static std::vector<Listener> shared;
  return shared;
}

}  // namespace

QString read(const QSettings& defaults) { return defaults.value(key, QStringLiteral("system")).toString(); }

void store(QSettings& defaults, const QString& preference) {
  defaults.setValue(key, preference);
  std::erase_if(listeners(), [](const Listener& listener) { return listener.owner.isNull(); });
  // A listener may add others or go while it follows.
  const std::vector<Listener> current = listeners();
  for (const Listener& listener : current)
    if (!listener.owner.isNull()) listener.changed();
}

void listen(QObject& listener, std::function<void()> changed) {
  std::erase_if(listeners(), [](const Listener& entry) { return entry.owner.isNull(); });
  listeners().push_back({&listener, std::move(changed)});
}

std::optional<bool> forcedDarkScheme(const QString& preference) {
  if (preference == QLatin1String("dark")) return true;
  if (preference == QLatin1String("light")) return false;
  return std::nullopt;
}

QPalette schemePalette(bool dark) {
  QPalette palette;
  const QColor window = dark ? QColor(30, 30, 30) : QColor(246, 246, 246);
  const QColor text = dark ? QColor(236, 236, 236) : QColor(24, 24, 24);
  const QColor base = dark ? QColor(22, 22, 22) : QColor(255, 255, 255);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  // The bevel's light edge, which the style also draws under a disabled text as its etched
  // shadow: taken from the scheme's window, so that a dark menu's disabled item is not lit white.
  palette.setColor(QPalette::Light, window.lighter(150));
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  return palette;
}

void apply(QWidget& screen, const QString& preference) {
  const std::optional<bool> forced = forcedDarkScheme(preference);
  // The windows a screen opens (pop-up lists, menus, tooltips, dialogs) take the application's.
  WorkspaceApplicationTheme::follow(screen, forced);
  if (forced) {
    screen.setPalette(schemePalette(*forced));
  } else if (screen.testAttribute(Qt::WA_SetPalette)) {
    screen.setPalette(QPalette());
    screen.setAttribute(Qt::WA_SetPalette, false);
  }
}

}  // namespace WorkspaceThemePreference
