#pragma once
// The questions a workspace asks about its window, shown as alerts on that window and awaited: the
// window stays responsive while it waits (no nested event loop). A seam, so that tests answer for
// the user. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

struct WorkspaceAlert {
  QString messageText;
  QString informativeText;
  // In the order shown; the first is the default.
  std::vector<QString> buttons;
  // The button that the Escape key answers.
  std::optional<int> escapeButton;
};

class WorkspaceAlertPresenter {
 public:
  virtual ~WorkspaceAlertPresenter() = default;
  // The index of the button that answered; -1 when the alert went without an answer (its window
  // closed).
  virtual QCoro::Task<int> present(QWidget* window, WorkspaceAlert alert) = 0;

  // Sheets drawn inside the window (an application-modal message box without one).
  static std::shared_ptr<WorkspaceAlertPresenter> standard();
};
