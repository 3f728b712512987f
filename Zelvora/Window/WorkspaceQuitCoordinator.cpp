/*
 * Turns one quit request into a round of questions to the windows and then a second quit request.
 * shouldTerminate answers at once while reviewQuit goes on as a coroutine; the callback it ends
 * with leads back to shouldTerminate, which finds the approval flag set. Delegates are held by
 * guarded pointers, so a destroyed one reads as null and is swept out by a later add, remove or
 * quit request.
 */
#include "Window/WorkspaceQuitCoordinator.hpp"

#include <algorithm>
#include <map>

#include "Window/WorkspaceWindowCloseDelegate.hpp"

WorkspaceQuitCoordinator& WorkspaceQuitCoordinator::shared() {
  static WorkspaceQuitCoordinator coordinator;
  return coordinator;
}

WorkspaceQuitCoordinator::TerminateReply WorkspaceQuitCoordinator::shouldTerminate(std::function<void()> terminate) {
  if (approvedQuit_) {
    // An approval serves one request: clearing it here makes a later quit start a new review.
    approvedQuit_ = false;
    return TerminateReply::now;
  }
  if (isReviewingQuit_) return TerminateReply::cancel;
  std::erase_if(windows_, [](const QPointer<WorkspaceWindowCloseDelegate>& delegate) { return delegate == nullptr; });
  if (windows_.empty()) return TerminateReply::now;
  // Set before the call, because reviewQuit runs at once up to its first suspension and lowers the
  // flag itself when it ends.
  isReviewingQuit_ = true;
  reviewQuit(std::move(terminate));
  return TerminateReply::cancel;
}

void WorkspaceQuitCoordinator::add(WorkspaceWindowCloseDelegate* delegate) {
  std::erase_if(windows_, [](const QPointer<WorkspaceWindowCloseDelegate>& known) { return known == nullptr; });
  if (std::find(windows_.begin(), windows_.end(), delegate) == windows_.end()) windows_.emplace_back(delegate);
}

void WorkspaceQuitCoordinator::remove(WorkspaceWindowCloseDelegate* delegate) {
  std::erase_if(windows_, [delegate](const QPointer<WorkspaceWindowCloseDelegate>& known) {
    return known == nullptr || known.data() == delegate;
  });
}

std::vector<WorkspaceWindowCloseDelegate*> WorkspaceQuitCoordinator::liveDelegates() const {
  std::vector<WorkspaceWindowCloseDelegate*> live;
  for (const auto& delegate : windows_) {
    if (delegate != nullptr && delegate->window() != nullptr) live.push_back(delegate);
  }
  return live;
}

QCoro::Task<void> WorkspaceQuitCoordinator::reviewQuit(std::function<void()> terminate) {
  // Approvals by delegate identity; the guard tells a delegate from a later one at the same address.
  struct Stored {
    QPointer<WorkspaceWindowCloseDelegate> delegate;
    WorkspaceCloseApproval approval;
  };
  std::map<const WorkspaceWindowCloseDelegate*, Stored> approvals;
  const auto approved = [&approvals](WorkspaceWindowCloseDelegate* delegate) {
    const auto stored = approvals.find(delegate);
    return stored != approvals.end() && stored->second.delegate == delegate && stored->second.approval.isCurrent();
  };
  while (true) {
    // The list is read anew each round, since windows can come and go and approvals can lapse
    // during an await. If A agrees and its approval lapses while B is asked, the next round finds
    // A first and asks it again.
    const std::vector<WorkspaceWindowCloseDelegate*> live = liveDelegates();
    const auto next = std::find_if_not(live.begin(), live.end(), approved);
    if (next == live.end()) break;
    const QPointer<WorkspaceWindowCloseDelegate> asked(*next);
    QCoro::Task<std::optional<WorkspaceCloseApproval>> answer = asked->reviewApproval();
    std::optional<WorkspaceCloseApproval> approval = co_await std::move(answer);
    if (!approval) {
      isReviewingQuit_ = false;
      co_return;
    }
    if (asked != nullptr) approvals[asked.data()] = {asked, std::move(*approval)};
  }
  // Both flags must stand before the callback, which may re-enter shouldTerminate directly.
  isReviewingQuit_ = false;
  approvedQuit_ = true;
  terminate();
}
