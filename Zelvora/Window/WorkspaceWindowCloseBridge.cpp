/*
 * Connects a window follower to a close delegate: a new participant and a change of window both
 * end in follow, which hands the current pair to attach, where a null window means detach.
 */
#include "Window/WorkspaceWindowCloseBridge.hpp"

#include "Shell/WorkspaceWindowFollower.hpp"
#include "Window/WorkspaceWindowCloseDelegate.hpp"

WorkspaceWindowCloseBridge::WorkspaceWindowCloseBridge(std::shared_ptr<WorkspaceCloseParticipant> participant, QWidget* parent)
    : QWidget(parent),
      participant_(std::move(participant)),
      closeDelegate_(new WorkspaceWindowCloseDelegate(this)),
      windowFollower_(new WorkspaceWindowFollower(*this, [this](QWidget*) { follow(); })) {
  setFixedSize(0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  follow();
}

// The delegate is a child object and is destroyed only after this body, so it is taken off the
// window first.
WorkspaceWindowCloseBridge::~WorkspaceWindowCloseBridge() { closeDelegate_->detach(); }

void WorkspaceWindowCloseBridge::setParticipant(std::shared_ptr<WorkspaceCloseParticipant> participant) {
  participant_ = std::move(participant);
  follow();
}

void WorkspaceWindowCloseBridge::follow() {
  if (participant_) closeDelegate_->attach(windowFollower_->window(), participant_);
}
