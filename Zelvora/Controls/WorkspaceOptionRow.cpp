/*
 * Gives the library's option row a factory that makes each option's button in the application's
 * plain style and registers it as a modal launcher.
 */
#include "Controls/WorkspaceOptionRow.hpp"

#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

WorkspaceOptionRow::WorkspaceOptionRow(const QString& label, const Options& options, const QString& selected,
                                       std::function<void(const QString&)> action, QWidget* parent)
    : ZelvoraWorkspaceOptionRow(
          label, options, selected,
          [label, action](const QString& key, const QString& title) -> QWidget* {
            auto* button = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeTextButton(title, [action, key] {
              // Each button holds its own copy of the action and key; with an empty action a click
              // does nothing.
              if (action) action(key);
            });
            workspaceModalLauncher(button, launcherID(label, key));
            return button;
          },
          Look{}, parent) {}

// Label "Theme" and key "dark" give "sidebar-option-Theme-dark"; the label keeps equal keys in
// differently labelled rows apart.
QString WorkspaceOptionRow::launcherID(const QString& label, const QString& key) {
  return QStringLiteral("sidebar-option-") + label + QLatin1Char('-') + key;
}
