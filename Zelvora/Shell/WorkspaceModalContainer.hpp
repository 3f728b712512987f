#pragma once
// The widget that makes a workspace modal a modal for the keyboard. While it is the topmost modal
// of its window it keeps keyboard focus inside itself (a key typed elsewhere in the window brings
// focus back first), plain Tab and Shift-Tab cycle through its focusable controls only, and a plain
// Escape runs the innermost Escape action registered by its content, else the modal's own close
// action. When it goes, focus returns on the next turn of the event loop to the control that opened
// it (through the focus session), else to the widget that had focus when it appeared, else to the
// next modal still open on the window; a later registration or unregistration on the window makes
// that return stale. When it or a view above it is placed in another window, it registers there
// instead. To accessibility its hosting view is a modal dialog named by its title, the topmost text
// it holds, unless its owner names it. Main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

class QWindow;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Shell/WorkspaceModalEscapeRegistry.hpp"
#include "Shell/WorkspaceModalFocusSession.hpp"

// The container's only child: it holds the modal's content and hands the content the container's
// Escape registry through the environment.
class WorkspaceModalHostingView : public QWidget {
 public:
  using QWidget::QWidget;
};

class WorkspaceModalContainer : public QWidget {
 public:
  explicit WorkspaceModalContainer(QWidget* parent = nullptr);
  ~WorkspaceModalContainer() override;

  // A host's update: the same id is the same modal; another id unregisters without giving focus
  // back and registers again as a new modal. `rootView`, when given, becomes the hosted content.
  void update(const QString& modalID, std::shared_ptr<WorkspaceModalFocusSession> session, std::function<void()> onEscape,
              QWidget* rootView = nullptr);
  // The host removes the modal: it unregisters and gives focus back; it never registers again.
  void dispose();

  WorkspaceModalHostingView& hosting() const { return *hosting_; }
  WorkspaceModalEscapeRegistry& escapeRegistry() const { return *escapeRegistry_; }
  QWidget* rootView() const { return rootView_; }
  bool isRegistered() const { return registeredWindow_ != nullptr; }
  bool isDisposed() const { return disposed_; }
  // The widget that had focus when the modal last registered (or its window), if still there.
  QWidget* opener() const { return opener_; }

  // Moves focus to the next (or previous) focusable control of the modal, wrapping around; answers
  // whether focus ended inside the modal.
  bool moveKeyFocus(bool backward);
  // The controls Tab reaches under `root`, in the order a modal's Tab walks them: depth first in
  // the order the views were added, only the innermost of nested ones. `holding`, when given,
  // keeps its place among them though it takes no Tab now (a control that has just disabled or
  // hidden itself with the keyboard in it).
  static std::vector<QWidget*> tabStops(QWidget* root, const QWidget* holding = nullptr);
  // The topmost visible modal registered with `window`, or null.
  static WorkspaceModalContainer* topmostModal(const QWidget* window);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class Monitor;
  friend class Monitor;

  void registerModal();
  void unregisterModal(bool restoreFocus);
  bool isInside(const QWidget* widget) const;
  void scheduleFocusCheck();
  void checkFocus();
  void movedWindow();
  bool handleMonitoredKey(const QWindow* keyWindow, QKeyEvent& event);

  WorkspaceModalHostingView* hosting_;
  WorkspaceModalEscapeRegistry* escapeRegistry_;
  QPointer<QWidget> rootView_;
  std::function<void()> onEscape_;
  std::optional<QString> modalID_;
  std::shared_ptr<WorkspaceModalFocusSession> session_;
  QPointer<QWidget> opener_;
  QPointer<QWidget> registeredWindow_;
  Monitor* eventMonitor_ = nullptr;
  bool focusCheckQueued_ = false;
  bool disposed_ = false;
};
