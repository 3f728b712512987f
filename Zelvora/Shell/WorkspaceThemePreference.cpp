#include "Shell/WorkspaceThemePreference.hpp"

#include "Shell/WorkspaceApplicationTheme.hpp"

#include <QPalette>
#include <QSettings>
#include <QWidget>

namespace WorkspaceThemePreference {

QString read(const QSettings& defaults) { return defaults.value(key, QStringLiteral("system")).toString(); }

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
