#pragma once
// How the owner of a workspace modal places it: the modal's id, the focus session begun for it,
// its close action for Escape and its content, made into a container once and updated after. The
// owner begins the session on the screen's focus registry just before mounting the modal, marks
// the modal in the registry's `mounted` while the host is on screen (and drops its session when it
// goes), and sets `completed` on the session when the modal ends through its confirming action.

#include <QString>

#include <functional>
#include <memory>

#include "Shell/WorkspaceModalContainer.hpp"

struct WorkspaceModalHost {
  QString id;
  std::shared_ptr<WorkspaceModalFocusSession> focus;
  std::function<void()> onEscape;
  QWidget* content = nullptr;

  WorkspaceModalContainer* makeView(QWidget* parent) const {
    auto* container = new WorkspaceModalContainer(parent);
    updateView(*container);
    return container;
  }
  void updateView(WorkspaceModalContainer& container) const { container.update(id, focus, onEscape, content); }
  static void dismantleView(WorkspaceModalContainer& container) { container.dispose(); }
};
