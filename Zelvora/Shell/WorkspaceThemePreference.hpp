#pragma once
// The user's theme choice, kept in the user defaults under "app-theme": "dark" or "light" force
// that colour scheme on a workspace screen and everything inside it; any other value (the default
// "system" among them) forces none, so the screen takes its window's. Both workspace screens follow
// the choice through here, and the window root reads it the same way. The choice is the
// application's: one stored in any window is heard at once by the screens of every window.

#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPalette;
class QSettings;
class QWidget;

namespace WorkspaceThemePreference {

inline constexpr const char* key = "app-theme";

// The stored choice, "system" when none is stored.
QString read(const QSettings& defaults);
// Stores `preference` and tells every listener, the one that stored it among them, before it
// returns.
void store(QSettings& defaults, const QString& preference);
// From now on, for as long as `listener` lives, `changed` runs whenever a choice is stored. Main
// thread only.
void listen(QObject& listener, std::function<void()> changed);
// True for "dark", false for "light", none for anything else.
std::optional<bool> forcedDarkScheme(const QString& preference);
// The palette a forced scheme draws with; none follows the application's.
QPalette schemePalette(bool dark);
// Gives `screen` the palette of the scheme the choice forces, or gives back the palette it takes
// from its window when the choice forces none; the application's palette follows it
// (WorkspaceApplicationTheme).
void apply(QWidget& screen, const QString& preference);

}  // namespace WorkspaceThemePreference
