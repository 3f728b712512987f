/*
 * Adds the pointing-hand cursor and the workspace-switch registration to the parts the base
 * heading has already built.
 */
#include "Shell/WorkspaceHeading.hpp"

#include <QAbstractButton>

#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

WorkspaceHeading::WorkspaceHeading(const QString& word, const QString& suffix, std::function<void()> onSwitch, QWidget* parent)
    : ZelvoraWorkspaceHeading(word, suffix, std::move(onSwitch), parent) {
  // The pointing hand over the word that switches, enabled or not.
  if (dynamic_cast<QAbstractButton*>(this->word()) != nullptr) {
    WorkspaceButtonCursorModifier::apply(*this->word(), WorkspaceDisabledButtonCursor::pointer);
  }
  // The constructor's parameters hide the accessors of the same names, so `this->` is needed to
  // reach the widgets rather than the strings.
  workspaceSwitchItem(this->word(), QStringLiteral("heading-word"), WorkspaceSwitchInk::content);
  if (this->suffix() != nullptr) workspaceSwitchItem(this->suffix(), QStringLiteral("heading-suffix"), WorkspaceSwitchInk::content);
}
