#include "Shell/WorkspaceKeyboardBridge.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

#include "Math/ZelvoraMathEditorView.hpp"
#include "Shell/WorkspaceKeyMonitor.hpp"
#include "Shell/WorkspaceViewHierarchy.hpp"

// The application-wide key filter of one bridge: it sees each key press of the bridge's window
// before any widget and any shortcut does.
class WorkspaceKeyboardBridge::Monitor : public WorkspaceKeyMonitor {
 public:
  Monitor(QWidget* view, Handler handler, Handler allowsEditingCommand)
      : view_(view), handler_(std::move(handler)), allowsEditingCommand_(std::move(allowsEditingCommand)) {}

  void update(Handler handler, Handler allowsEditingCommand) {
    handler_ = std::move(handler);
    allowsEditingCommand_ = std::move(allowsEditingCommand);
  }

 protected:
  bool handleKey(const QWindow* window, QKeyEvent& key) override {
    if (view_ == nullptr || WorkspaceViewHierarchy::windowOf(view_) == nullptr) return false;
    if (view_->window()->windowHandle() != window) return false;
    if (WorkspaceViewHierarchy::isHiddenOrHasHiddenAncestor(view_)) return false;
    if (isEditing(view_->window()->focusWidget()) && !(allowsEditingCommand_ && allowsEditingCommand_(key))) return false;
    if (!handler_) return false;
    // A copy: the handler may update the bridge.
    const Handler handler = handler_;
    return handler(key);
  }

 private:
  QPointer<QWidget> view_;
  Handler handler_;
  Handler allowsEditingCommand_;
};

WorkspaceKeyboardBridge::WorkspaceKeyboardBridge(Handler handler, Handler allowsEditingCommand, QWidget* parent)
    : QWidget(parent), monitor_(new Monitor(this, std::move(handler), std::move(allowsEditingCommand))) {
  setFixedSize(0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A child made after its parent is on screen stays hidden until shown, and a hidden bridge lets
  // every key pass: shown, it follows its parent.
  if (parent != nullptr) show();
}

WorkspaceKeyboardBridge::~WorkspaceKeyboardBridge() { delete monitor_; }

void WorkspaceKeyboardBridge::update(Handler handler, Handler allowsEditingCommand) {
  monitor_->update(std::move(handler), std::move(allowsEditingCommand));
}

bool WorkspaceKeyboardBridge::isEditing(const QWidget* focus) {
  if (focus == nullptr) return false;
  if (qobject_cast<const QLineEdit*>(focus) != nullptr || qobject_cast<const QTextEdit*>(focus) != nullptr ||
      qobject_cast<const QPlainTextEdit*>(focus) != nullptr) {
    return true;
  }
  for (const QWidget* view = focus; view != nullptr; view = view->parentWidget()) {
    if (dynamic_cast<const ZelvoraMathEditorView*>(view) != nullptr || qobject_cast<const QComboBox*>(view) != nullptr ||
        qobject_cast<const QAbstractSlider*>(view) != nullptr || qobject_cast<const QAbstractSpinBox*>(view) != nullptr) {
      return true;
    }
  }
  return false;
}
