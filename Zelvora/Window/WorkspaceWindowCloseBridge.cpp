#include "Window/WorkspaceWindowCloseBridge.hpp"

#include <QEvent>

#include "Shell/WorkspaceViewHierarchy.hpp"
#include "Window/WorkspaceWindowCloseDelegate.hpp"

WorkspaceWindowCloseBridge::WorkspaceWindowCloseBridge(std::shared_ptr<WorkspaceCloseParticipant> participant, QWidget* parent)
    : QWidget(parent), participant_(std::move(participant)), closeDelegate_(new WorkspaceWindowCloseDelegate(this)) {
  setFixedSize(0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  follow();
}

WorkspaceWindowCloseBridge::~WorkspaceWindowCloseBridge() { closeDelegate_->detach(); }

void WorkspaceWindowCloseBridge::setParticipant(std::shared_ptr<WorkspaceCloseParticipant> participant) {
  participant_ = std::move(participant);
  follow();
}

bool WorkspaceWindowCloseBridge::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A bridge learns of its window when it or its parent is placed, and at the latest when shown.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) follow();
  return handled;
}

void WorkspaceWindowCloseBridge::follow() {
  if (participant_) closeDelegate_->attach(WorkspaceViewHierarchy::windowOf(this), participant_);
}
