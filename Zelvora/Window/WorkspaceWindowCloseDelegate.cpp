/*
 * Refuses a window's close event, asks for approval asynchronously and then repeats the close
 * itself. The event filter leads to runClose, which awaits reviewApproval and calls close() with
 * approvedClose_ raised, so that the second event passes the filter. The quit coordinator enters
 * at reviewApproval too, and callers that overlap share one task. Delegate or window may vanish
 * during an await, so guarded pointers are tested again afterwards.
 */
#include "Window/WorkspaceWindowCloseDelegate.hpp"

#include <QCloseEvent>
#include <qcoro/qcorotimer.h>

#include <chrono>

#include "Window/WorkspaceQuitCoordinator.hpp"

WorkspaceWindowCloseDelegate::WorkspaceWindowCloseDelegate(QObject* parent) : QObject(parent) {}

WorkspaceWindowCloseDelegate::~WorkspaceWindowCloseDelegate() { detach(); }

void WorkspaceWindowCloseDelegate::attach(QWidget* window, const std::shared_ptr<WorkspaceCloseParticipant>& participant) {
  // Stored before any return, so a new participant takes effect even when the window stays the
  // same.
  participant_ = participant;
  if (window_ != nullptr) {
    if (window == nullptr) {
      detach();
      return;
    }
    if (window == window_) return;
  } else if (window == nullptr) {
    return;
  }
  detach();
  window_ = window;
  window->installEventFilter(this);
  WorkspaceQuitCoordinator::shared().add(this);
}

void WorkspaceWindowCloseDelegate::detach() {
  WorkspaceQuitCoordinator::shared().remove(this);
  if (window_ != nullptr) window_->removeEventFilter(this);
  window_ = nullptr;
}

bool WorkspaceWindowCloseDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Close) return false;
  if (windowShouldClose()) return false;
  event->ignore();
  return true;
}

bool WorkspaceWindowCloseDelegate::windowShouldClose() {
  // Tested first, because closing_ is still true while the approved close is delivered.
  if (approvedClose_) return true;
  if (closing_ || WorkspaceQuitCoordinator::shared().isReviewingQuit()) return false;
  closing_ = true;
  runClose(this, window_);
  return false;
}

QCoro::Task<void> WorkspaceWindowCloseDelegate::runClose(QPointer<WorkspaceWindowCloseDelegate> delegate, QPointer<QWidget> window) {
  if (delegate == nullptr) co_return;
  QCoro::Task<std::optional<WorkspaceCloseApproval>> review = delegate->reviewApproval();
  const std::optional<WorkspaceCloseApproval> approval = co_await std::move(review);
  if (delegate == nullptr) co_return;
  // An approval counts only for the window it was asked for: if the delegate has moved to another
  // window meanwhile, nothing is closed.
  if (approval && approval->isCurrent() && window != nullptr && delegate->window_ == window) {
    delegate->approvedClose_ = true;
    // close() delivers its event before returning, so the flag covers just this call. Handlers of
    // that event may destroy the delegate, hence the test before the next member access.
    const bool closed = window->close();
    if (delegate == nullptr) co_return;
    delegate->approvedClose_ = false;
    if (closed) delegate->windowWillClose();
  }
  // Reached after a refusal as well, so the next close request can ask again.
  delegate->closing_ = false;
}

QCoro::Task<std::optional<WorkspaceCloseApproval>> WorkspaceWindowCloseDelegate::reviewApproval() {
  const bool starts = !reviewTask_;
  if (starts) {
    reviewTask_ = zelvora::SharedTask<std::optional<WorkspaceCloseApproval>>::start(
        [delegate = QPointer<WorkspaceWindowCloseDelegate>(this)](std::stop_token) { return review(delegate); });
  }
  const zelvora::SharedTask<std::optional<WorkspaceCloseApproval>> task = reviewTask_;
  const QPointer<WorkspaceWindowCloseDelegate> self(this);
  QCoro::Task<std::optional<WorkspaceCloseApproval>> answer = task.value();
  std::optional<WorkspaceCloseApproval> approval = co_await std::move(answer);
  // Only the caller that started the task clears it, and only if it is still the stored one; a
  // newer review is left alone.
  if (starts && self != nullptr && self->reviewTask_ == task) self->reviewTask_ = {};
  co_return approval;
}

QCoro::Task<std::optional<WorkspaceCloseApproval>> WorkspaceWindowCloseDelegate::review(QPointer<WorkspaceWindowCloseDelegate> delegate) {
  if (delegate == nullptr || delegate->window_ == nullptr || delegate->participant_.expired()) co_return std::nullopt;
  const QPointer<QWidget> window = delegate->window_;
  // Pending field edits are committed when the field loses the keyboard.
  if (QWidget* focused = window->focusWidget()) focused->clearFocus();
  auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(0));
  // One turn of the event loop lets work queued by the loss of focus run before the participant is
  // asked.
  co_await std::move(sleeping);
  if (delegate == nullptr || window == nullptr) co_return std::nullopt;
  // The strong reference keeps the participant alive until its answer has arrived.
  const std::shared_ptr<WorkspaceCloseParticipant> participant = delegate->participant_.lock();
  if (!participant) co_return std::nullopt;
  // Counted after the wait, so a window that went away meanwhile no longer counts: two live
  // delegates give false, one gives true.
  const bool isLastWindow = WorkspaceQuitCoordinator::shared().liveDelegates().size() == 1;
  QCoro::Task<std::optional<WorkspaceCloseApproval>> answer = participant->closeApproval(window, isLastWindow);
  co_return co_await std::move(answer);
}

void WorkspaceWindowCloseDelegate::windowWillClose() { WorkspaceQuitCoordinator::shared().remove(this); }
