/*
 * Derives a host's visibility, enabled state and active flag from two inputs: its own flag and
 * whether the window's switch presentation is running. Nothing here watches the switch, so the
 * state follows its start or end only when refresh is called again. takeKeyboardFrom needs the
 * focus still inside the outgoing host, and refresh on an inactive host clears that focus.
 */
#include "Window/WorkspaceRetainedHost.hpp"

#include <QVBoxLayout>

#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Shell/WorkspaceSwitchPresentation.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"

WorkspaceRetainedHost::WorkspaceRetainedHost(QWidget* content, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setContent(content);
}

void WorkspaceRetainedHost::setContent(QWidget* content) {
  // Without this return, setting the same widget again would delete it and then add it back.
  if (content == content_) return;
  delete content_;
  content_ = content;
  if (content_ != nullptr) layout()->addWidget(content_);
}

void WorkspaceRetainedHost::setActive(bool active) {
  active_ = active;
  refresh();
}

void WorkspaceRetainedHost::refresh() {
  WorkspaceSwitchPresentation* owner = WorkspaceSwitchPresentation::owner(this);
  const bool running = owner != nullptr && *owner->isRunning();
  // During a switch neither host carries the active flag, though both are shown and enabled.
  // Active and running gives flag off, enabled, visible; inactive and idle gives flag off,
  // disabled, hidden.
  WorkspaceSwitchPresentation::setIsActive(this, active_ && !running);
  setEnabled(active_ || running);
  if (owner != nullptr) owner->setHost(WorkspaceSwitchPresentation::name(this), this);

  if (active_) {
    setVisible(true);
    return;
  }
  if (!isHidden()) {
    // The keyboard leaves the outgoing workspace as the switch starts, not when it ends.
    const QWidget* window = WorkspaceViewHierarchy::windowOf(this);
    QWidget* focused = window != nullptr ? window->focusWidget() : nullptr;
    if (focused != nullptr && WorkspaceViewHierarchy::isSelfOrDescendant(focused, this)) focused->clearFocus();
  }
  setVisible(running);
}

void WorkspaceRetainedHost::takeKeyboardFrom(const WorkspaceRetainedHost& outgoing) {
  const QWidget* window = WorkspaceViewHierarchy::windowOf(this);
  const QWidget* focused = window != nullptr ? window->focusWidget() : nullptr;
  if (focused == nullptr || !WorkspaceViewHierarchy::isSelfOrDescendant(focused, &outgoing)) return;
  const WorkspaceSwitchLiveInk* item = nullptr;
  // The focus may lie deep inside a switch item, so the nearest item at or above it counts, short
  // of the host itself.
  for (const QWidget* view = focused; view != nullptr && view != &outgoing && item == nullptr; view = view->parentWidget())
    item = WorkspaceSwitchLiveInk::of(view);
  if (item == nullptr) return;
  for (QWidget* candidate : findChildren<QWidget*>()) {
    const WorkspaceSwitchLiveInk* ink = WorkspaceSwitchLiveInk::of(candidate);
    if (ink == nullptr || ink->key() != item->key()) continue;
    // The first control with the key decides: if it cannot take the focus, the search ends and the
    // focus stays put. isVisible also needs this host to be on screen already.
    if ((candidate->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !candidate->isVisible() || !candidate->isEnabled()) return;
    // Straight from one control to the other: clearing first would announce the outgoing one again.
    candidate->setFocus(Qt::OtherFocusReason);
    return;
  }
}
