/*
 * Shows an alert and turns its callback into a value a coroutine can await. Sheet and message box
 * both report through one shared settle function, which fulfils a promise with the first index it
 * receives; present then resumes from the promise's future.
 */
#include "Shell/WorkspaceAlertPresenter.hpp"

#include <QFuture>
#include <QMessageBox>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include "Concurrency/FutureFinished.hpp"
#include "Shell/WorkspaceAlertSheet.hpp"

namespace {

class SheetPresenter final : public WorkspaceAlertPresenter {
 public:
  QCoro::Task<int> present(QWidget* window, WorkspaceAlert alert) override {
    // One answer: the chosen button, or -1 when the alert goes without one.
    auto answer = std::make_shared<QPromise<int>>();
    answer->start();
    QFuture<int> future = answer->future();
    const auto settle = [answer](int index) {
      // The message box reports twice after a click: the button's index, then -1 once it is
      // destroyed. The first report stands.
      if (answer->future().isFinished()) return;
      answer->addResult(index);
      answer->finish();
    };
    if (window != nullptr) {
      // The sheet needs a top-level widget, while the caller may pass one nested inside it.
      new WorkspaceAlertSheet(*window->window(), alert, settle);
    } else {
      showBox(std::move(alert), settle);
    }
    auto finished = zelvora::FutureFinished(std::move(future));
    co_return co_await finished;
  }

 private:
  // With no window to draw it in, the alert is an application-modal box of its own.
  static void showBox(WorkspaceAlert alert, const std::function<void(int)>& settle) {
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    std::vector<QPushButton*> buttons;
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
      const bool escapes = alert.escapeButton && static_cast<std::size_t>(*alert.escapeButton) == index;
      buttons.push_back(box->addButton(alert.buttons[index], escapes ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (!buttons.empty()) box->setDefaultButton(buttons.front());
    if (alert.escapeButton && *alert.escapeButton >= 0 && static_cast<std::size_t>(*alert.escapeButton) < buttons.size())
      box->setEscapeButton(buttons[static_cast<std::size_t>(*alert.escapeButton)]);
    // The vector is copied because showBox returns as soon as the box is open. The index comes
    // from it and not from the screen position, as the box may arrange its buttons by role; the
    // second one added yields 1.
    QObject::connect(box, &QMessageBox::buttonClicked, box, [settle, buttons](QAbstractButton* clicked) {
      const auto found = std::find(buttons.begin(), buttons.end(), clicked);
      settle(found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin()));
    });
    QObject::connect(box, &QObject::destroyed, [settle] { settle(-1); });
    box->open();
  }
};

} // namespace

std::shared_ptr<WorkspaceAlertPresenter> WorkspaceAlertPresenter::standard() { return std::make_shared<SheetPresenter>(); }
