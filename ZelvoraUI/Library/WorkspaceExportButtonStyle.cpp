/*
 * Makes the two default button looks as factory functions, each wiring the click to a copy of the
 * configuration's trigger.
 */
#include "Library/WorkspaceExportButtonStyle.hpp"

#include <QLabel>

#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"

WorkspaceExportButtonStyle WorkspaceExportButtonStyle::plain() {
  return {[](const Configuration& configuration) -> QAbstractButton* {
    auto* button = new ZelvoraWorkspacePlainButton;
    // Without a label widget, the title stands in as a plain text label.
    button->addLabel(configuration.label != nullptr ? configuration.label : new QLabel(configuration.title));
    button->setAccessibleName(configuration.title);
    // The trigger is copied because the configuration is only borrowed for this call; an empty one
    // makes the click do nothing.
    QObject::connect(button, &QAbstractButton::clicked, [trigger = configuration.trigger] {
      if (trigger) trigger();
    });
    return button;
  }};
}

WorkspaceExportButtonStyle WorkspaceExportButtonStyle::workspace(bool primary) {
  return {[primary](const Configuration& configuration) -> QAbstractButton* {
    auto* button = new ZelvoraWorkspaceButton(configuration.title, primary);
    button->setTypography(true);
    // This look shows the title, so the factory disposes of the unused label; deleting null does
    // nothing.
    delete configuration.label;
    QObject::connect(button, &QAbstractButton::clicked, [trigger = configuration.trigger] {
      if (trigger) trigger();
    });
    return button;
  }};
}
