#pragma once
// Stands between a workspace window and its close requests. The first request is refused while the
// window's close participant is asked in a task; once it agrees with an approval that is still
// current, the delegate closes the window itself, and that close reaches the window's own handling
// unchanged (which may still keep it open). A second request while the question is open, or any
// request during a quit review, is refused. A close and a quit review of the same window share one
// question. Installed as an event filter on the window and registered with the quit coordinator
// while installed. Main thread only.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include "Concurrency/SharedTask.hpp"
#include "Shell/WorkspaceCloseApproval.hpp"
#include "Shell/WorkspaceCloseParticipant.hpp"

class WorkspaceWindowCloseDelegate : public QObject {
 public:
  explicit WorkspaceWindowCloseDelegate(QObject* parent = nullptr);
  ~WorkspaceWindowCloseDelegate() override;

  // Installs the delegate on `window` (none detaches) for `participant`, which it holds weakly.
  void attach(QWidget* window, const std::shared_ptr<WorkspaceCloseParticipant>& participant);
  void detach();
  // The participant's answer for this window; a review already running is shared.
  QCoro::Task<std::optional<WorkspaceCloseApproval>> reviewApproval();

  QWidget* window() const { return window_; }
  bool isClosing() const { return closing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window asked to close; true lets the request through to the window.
  bool windowShouldClose();
  static QCoro::Task<void> runClose(QPointer<WorkspaceWindowCloseDelegate> delegate, QPointer<QWidget> window);
  static QCoro::Task<std::optional<WorkspaceCloseApproval>> review(QPointer<WorkspaceWindowCloseDelegate> delegate);
  void windowWillClose();

  QPointer<QWidget> window_;
  std::weak_ptr<WorkspaceCloseParticipant> participant_;
  bool approvedClose_ = false;
  bool closing_ = false;
  zelvora::SharedTask<std::optional<WorkspaceCloseApproval>> reviewTask_;
};
