#pragma once
// An invisible, zero-size view that puts a close delegate on the window it lies in, for the
// participant it holds, follows it into another window when it or an ancestor is placed elsewhere,
// and takes it off again when it leaves its window or goes away.

#include <memory>

#include <QWidget>

#include "Shell/WorkspaceCloseParticipant.hpp"

class WorkspaceWindowCloseDelegate;
class WorkspaceWindowFollower;

class WorkspaceWindowCloseBridge : public QWidget {
 public:
  WorkspaceWindowCloseBridge(std::shared_ptr<WorkspaceCloseParticipant> participant, QWidget* parent = nullptr);
  ~WorkspaceWindowCloseBridge() override;

  void setParticipant(std::shared_ptr<WorkspaceCloseParticipant> participant);
  WorkspaceWindowCloseDelegate& closeDelegate() const { return *closeDelegate_; }

 private:
  // Attaches the delegate to the window the bridge lies in now, or detaches it.
  void follow();

  std::shared_ptr<WorkspaceCloseParticipant> participant_;
  WorkspaceWindowCloseDelegate* closeDelegate_;
  WorkspaceWindowFollower* windowFollower_;
};
