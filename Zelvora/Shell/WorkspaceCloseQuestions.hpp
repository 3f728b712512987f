#pragma once
// What a workspace asks and checks when its window closes, up to its approval: a busy library
// refuses; the last window writes the draft, and shows on the window when it could not; another
// window with unsaved library work asks to save (on the library's sheet), discard or cancel. The
// alerts are awaited on the window. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "Shell/WorkspaceAlertPresenter.hpp"

namespace WorkspaceCloseQuestions {

enum Answer { save = 0, discard = 1 };

// "Could not save workspace draft" with the failure's description and OK.
QCoro::Task<void> draftNotSaved(std::shared_ptr<WorkspaceAlertPresenter> alerts, QPointer<QWidget> window, QString description);
// Brings the window to the front and asks "Save changes before closing?" with Save, Discard and
// Cancel (Escape); answers `save`, `discard`, or anything else for Cancel.
QCoro::Task<int> saveBeforeClosing(std::shared_ptr<WorkspaceAlertPresenter> alerts, QPointer<QWidget> window, QString informativeText);

// Whether `mayClose` may show anything: on the last window (an alert when the draft cannot be
// written), and on another while the library is busy (the user is shown the workspace whose work
// holds the close) or has unsaved work to ask about.
template <class Library>
bool mayShowWhenAsked(const std::shared_ptr<Library>& library, bool isLastWindow) {
  return library && (isLastWindow || *library->isBusy() || library->hasUnsavedChanges());
}

// Whether the close may go on, given the window's library and how to write the draft.
template <class Library>
QCoro::Task<bool> mayClose(std::shared_ptr<Library> library, bool isLastWindow, std::function<void()> saveDraft,
                           std::shared_ptr<WorkspaceAlertPresenter> alerts, QPointer<QWidget> window, QString informativeText) {
  if (*library->isBusy()) co_return false;
  if (isLastWindow) {
    // The draft keeps unsaved work too, so nothing is asked.
    std::optional<std::string> failure;
    try {
      saveDraft();
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (!failure) co_return true;
    QCoro::Task<void> shown = draftNotSaved(std::move(alerts), window, QString::fromStdString(*failure));
    co_await std::move(shown);
    co_return false;
  }
  if (!library->hasUnsavedChanges()) co_return true;
  QCoro::Task<int> asking = saveBeforeClosing(std::move(alerts), window, std::move(informativeText));
  const int answer = co_await std::move(asking);
  if (answer == discard) co_return true;
  if (answer != save) co_return false;
  auto saving = library->requestProtectedSave(std::string("Save before closing"), false);
  const auto saved = co_await std::move(saving);
  co_return saved.kind == Library::Kind::saved && saved.entry && !library->hasUnsavedChanges();
}

}  // namespace WorkspaceCloseQuestions
