#pragma once
// The application's own palette follows the colour scheme the theme choice forces on the workspace
// screens. Qt gives a window of its own the application's palette, not the palette of the screen
// it was opened from: the pop-up lists and menus, the text fields' context menus, the tooltips,
// the alerts, the file dialog and the exact-value window. While a screen that forces a scheme
// lives, the application's palette is that scheme's; once none does, it is the system's again.
// The system's appearance stays readable whatever a screen forces, and is read again when the
// desktop's theme changes (the Dock icon and the "system" choice follow it). Main thread only.

#include <QPalette>

#include <optional>

class QWidget;

namespace WorkspaceApplicationTheme {

// `screen` shows the scheme `forcedDark` forces (none: it follows the system), from now until it
// calls again or goes. The screen that called last decides; they all read one stored choice.
void follow(QWidget& screen, std::optional<bool> forcedDark);
// The palette the system gives the application, whatever the screens force.
QPalette systemPalette();

}  // namespace WorkspaceApplicationTheme
