#include "Shell/WorkspaceCloseQuestions.hpp"

#include <QWindow>

namespace WorkspaceCloseQuestions {

QCoro::Task<void> draftNotSaved(std::shared_ptr<WorkspaceAlertPresenter> alerts, QPointer<QWidget> window, QString description) {
  WorkspaceAlert alert{"Could not save workspace draft", std::move(description), {"OK"}, 0};
  QCoro::Task<int> answer = alerts->present(window, std::move(alert));
  co_await std::move(answer);
}

QCoro::Task<int> saveBeforeClosing(std::shared_ptr<WorkspaceAlertPresenter> alerts, QPointer<QWidget> window, QString informativeText) {
  // The window comes forward through the window system: on Wayland its compositor's activation
  // (xdg-activation), where it has one.
  if (window) {
    window->window()->raise();
    if (QWindow* handle = window->window()->windowHandle()) handle->requestActivate();
  }
  WorkspaceAlert alert{"Save changes before closing?", std::move(informativeText), {"Save", "Discard", "Cancel"}, 2};
  QCoro::Task<int> asking = alerts->present(window, std::move(alert));
  co_return co_await std::move(asking);
}

}  // namespace WorkspaceCloseQuestions
