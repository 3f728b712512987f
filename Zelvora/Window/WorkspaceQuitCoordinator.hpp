#pragma once
// The process's answer to a request to quit. The first request is refused while every open
// workspace window is asked, one after the other, through its close delegate; once all have
// agreed with approvals that are still current, the coordinator asks the application to quit again
// and lets that request through. A refusal anywhere keeps the application running. While a quit
// review runs, further quit requests and every window close request are refused. Main thread only.

#include <functional>
#include <vector>

#include <QPointer>
#include <qcoro/qcorotask.h>

class WorkspaceWindowCloseDelegate;

class WorkspaceQuitCoordinator {
 public:
  enum class TerminateReply { now, cancel };

  // Made at the first use.
  static WorkspaceQuitCoordinator& shared();

  // `terminate` asks the application to quit again; it is called once the windows have agreed.
  TerminateReply shouldTerminate(std::function<void()> terminate);

  bool isReviewingQuit() const { return isReviewingQuit_; }
  bool approvedQuit() const { return approvedQuit_; }

  // The close delegates installed on windows, in the order they came.
  void add(WorkspaceWindowCloseDelegate* delegate);
  void remove(WorkspaceWindowCloseDelegate* delegate);
  // The installed delegates whose window still exists.
  std::vector<WorkspaceWindowCloseDelegate*> liveDelegates() const;

 private:
  WorkspaceQuitCoordinator() = default;
  QCoro::Task<void> reviewQuit(std::function<void()> terminate);

  std::vector<QPointer<WorkspaceWindowCloseDelegate>> windows_;
  bool isReviewingQuit_ = false;
  bool approvedQuit_ = false;
};
