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
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) follow();
  return handled;
}

bool WorkspaceWindowCloseBridge::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ParentChange) follow();
  return false;
}

void WorkspaceWindowCloseBridge::follow() {
  for (const QPointer<QWidget>& ancestor : ancestors_) {
    if (ancestor != nullptr) ancestor->removeEventFilter(this);
  }
  ancestors_.clear();
  for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
    ancestor->installEventFilter(this);
    ancestors_.emplace_back(ancestor);
  }
  if (participant_) closeDelegate_->attach(WorkspaceViewHierarchy::windowOf(this), participant_);
}
