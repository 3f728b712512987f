/*
 * Supplies the base class with a factory that turns an option's key and title into a plain text
 * button.
 */
#include "Controls/WorkspaceToolChoice.hpp"

#include "Controls/WorkspacePlainButtonStyle.hpp"

WorkspaceToolChoice::WorkspaceToolChoice(const QString& label, const Options& options, const QString& selected,
                                         std::optional<ZelvoraAppearanceColor> ink,
                                         std::function<void(const QString&)> action, QWidget* parent)
    : ZelvoraWorkspaceToolChoice(
          label, options, selected, std::move(ink),
          [action = std::move(action)](const QString& key, const QString& title) -> QWidget* {
            return WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeTextButton(title, [action, key] {
              // The button keeps its own copies of the action and key; an empty action makes the
              // press do nothing.
              if (action) action(key);
            });
          },
          parent) {}
