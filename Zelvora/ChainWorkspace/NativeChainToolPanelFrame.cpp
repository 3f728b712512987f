/*
 * Nests the widgets of a tool panel and hands back the innermost layout: the content column lies
 * in the tool panel chrome, the chrome in an exit command, and the exit command fills the panel.
 * The caller adds its own widgets to the returned column.
 */
#include "ChainWorkspace/NativeChainToolPanelFrame.hpp"

#include <QVBoxLayout>

#include "Controls/WorkspaceButtonStyle.hpp"
#include "Kit/ZelvoraExitCommand.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"

namespace NativeChainToolPanelFrame {

QVBoxLayout* install(QWidget* panel, int spacing, std::function<void()> exit) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  auto* outer = new QVBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  // The exit is passed as a copy here because it is used once more below, where the registry call
  // takes it by move.
  auto* exitCommand = new ZelvoraExitCommand(new ZelvoraWorkspaceToolPanel(content), exit);
  // A click on the panel's empty space keeps the keyboard inside it, where Escape reaches the exit.
  exitCommand->setFocusPolicy(Qt::ClickFocus);
  outer->addWidget(exitCommand);
  workspaceModalEscape(panel, std::move(exit));
  return column;
}

ZelvoraWorkspaceButton* actionButton(const QString& title, bool primary, std::function<void()> action) {
  ZelvoraWorkspaceButton* button = WorkspaceButtonStyle{.primary = primary, .typography = true}.makeBody(title, std::move(action));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

}  // namespace NativeChainToolPanelFrame
