/*
 * Puts together one ZelvoraLibraryPresentation from small functions, each making or preparing one
 * kind of control out of workspace widgets. The sheets receive this value and use its functions
 * for their own controls, so no widget is made until one of them is called. The functions are
 * matched by position, so their order must follow the constructor's parameters.
 */
#include "Library/WorkspaceLibraryPresentation.hpp"

#include <QScrollArea>

#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspaceScrollPaintModifier.hpp"
#include "Controls/WorkspaceToolChoice.hpp"
#include "Controls/WorkspaceToolHeader.hpp"
#include "Kit/ZelvoraExitCommand.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"

namespace {

using Action = ZelvoraLibraryPresentation::Action;

QWidget* button(const ZelvoraButtonConfiguration& configuration, std::optional<bool> primary) {
  // This asks whether primary holds a value, not which one: false still gives a workspace button,
  // and only an empty optional gives a plain one.
  if (primary) {
    return WorkspaceButtonStyle{*primary, true}.makeBody(configuration.title, configuration.trigger);
  }
  WorkspacePlainButtonStyle plain;
  plain.disabledCursor = WorkspaceDisabledButtonCursor::pointer;
  if (configuration.label == nullptr) return plain.makeTextButton(configuration.title, configuration.trigger);
  WorkspacePrimitiveButton* body = plain.makeBody(configuration.trigger);
  body->addLabel(configuration.label);
  // The label is a widget, not button text, so the title is set as the name that assistive tools
  // read.
  body->setAccessibleName(configuration.title);
  return body;
}

QWidget* escape(QWidget* content, Action action) {
  // The action is copied here and moved only in the next call, because the command and the modal's
  // Escape registry each need it.
  auto* exit = new ZelvoraExitCommand(content, action);
  workspaceModalEscape(exit, std::move(action));
  return exit;
}

}  // namespace

ZelvoraLibraryPresentation workspaceLibraryPresentation() {
  return ZelvoraLibraryPresentation(
      [](QWidget* content) -> QWidget* { return new ZelvoraWorkspaceToolPanel(content); }, &button,
      [](const QString& label, Action action) -> QWidget* {
        return new WorkspaceModalCloseButton(label, std::nullopt, std::move(action));
      },
      [](const QString& title, Action action) -> QWidget* { return new WorkspaceToolHeader(title, std::move(action)); },
      [](const ZelvoraLibraryPresentation::Options& options, const QString& selected,
         std::function<void(const QString&)> select) -> QWidget* {
        return new WorkspaceToolChoice("", options, selected, ZelvoraPalette::muted(), std::move(select));
      },
      [](QScrollArea* scroll) -> QWidget* {
        // Tracking is added to the scroll area in place, and the same widget goes back without a
        // wrapper.
        WorkspaceScrollPaintModifier::workspaceScrollTracking(*scroll);
        return scroll;
      },
      &escape,
      [](QWidget* content, Action action) -> QWidget* { return new ZelvoraExitCommand(content, std::move(action)); },
      [](QWidget* control, const QString& id, std::function<void(bool)> onFocusChanged) {
        // The control is registered as it is and returned unwrapped, under the ID a focus session
        // can name as its opener.
        workspaceModalLauncher(control, id, std::move(onFocusChanged));
        return control;
      });
}
