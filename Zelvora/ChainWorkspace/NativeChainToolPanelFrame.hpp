#pragma once
// The frame the chain workspace's floating tool panels share: the tool panel chrome around a
// column, Escape inside the panel running the panel's exit, and the same exit registered with the
// Escape registry of the modal that shows the panel.

#include <functional>

#include <QString>

class QVBoxLayout;
class QWidget;
class ZelvoraWorkspaceButton;

namespace NativeChainToolPanelFrame {

// Fills `panel` with the chrome and answers the column its content goes into, spaced `spacing`.
QVBoxLayout* install(QWidget* panel, int spacing, std::function<void()> exit);
// An action of the panel's action row: the workspace button on its line box, at its ideal size.
ZelvoraWorkspaceButton* actionButton(const QString& title, bool primary, std::function<void()> action);

}  // namespace NativeChainToolPanelFrame
