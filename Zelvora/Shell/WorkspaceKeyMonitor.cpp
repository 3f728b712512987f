#include "Shell/WorkspaceKeyMonitor.hpp"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

// The window of a shortcut override's receiver: the focus widget of a window, or the window.
const QWindow* windowOf(const QObject* receiver) {
  if (receiver->isWindowType()) return static_cast<const QWindow*>(receiver);
  if (receiver->isWidgetType()) return static_cast<const QWidget*>(receiver)->window()->windowHandle();
  return nullptr;
}

constexpr const char* applicationCommandProperty = "zelvora.applicationCommand";

// Whether the key is the shortcut of one of the application's commands on its window.
bool isApplicationCommand(const QWindow* window, const QKeyEvent& key) {
  if (window == nullptr) return false;
  const QKeySequence pressed(key.keyCombination());
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (const QWidget* widget : windows) {
    if (widget->windowHandle() != window) continue;
    const QList<QAction*> actions = widget->actions();
    for (const QAction* action : actions) {
      if (action->property(applicationCommandProperty).toBool() && action->isEnabled() && action->shortcuts().contains(pressed))
        return true;
    }
  }
  return false;
}

}  // namespace

WorkspaceKeyMonitor::WorkspaceKeyMonitor(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

WorkspaceKeyMonitor::~WorkspaceKeyMonitor() { qApp->removeEventFilter(this); }

void WorkspaceKeyMonitor::markApplicationCommand(QAction& action) { action.setProperty(applicationCommandProperty, true); }

void WorkspaceKeyMonitor::shareApplicationCommands(const QWidget& opener, QWidget& window) {
  for (QAction* action : opener.window()->actions())
    if (action->property(applicationCommandProperty).toBool()) window.addAction(action);
}

bool WorkspaceKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const QWindow* window = windowOf(watched);
    if (window == nullptr) return false;
    // Unanswered, the override rises through the focus widget's ancestors: it is answered once, at
    // the focus.
    const QObject* focus = window->focusObject();
    if (watched != (focus != nullptr ? focus : window)) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (isApplicationCommand(window, key)) return false;
    const bool consumed = handleKey(window, key);
    verdicts_.push_back(Verdict{window, key.key(), key.modifiers(), key.timestamp(), consumed});
    if (verdicts_.size() > keptVerdicts) verdicts_.pop_front();
    if (!consumed) return false;
    // Accepted, the override keeps the key from firing a shortcut and lets the press through.
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
  const auto* window = static_cast<const QWindow*>(watched);
  auto& key = static_cast<QKeyEvent&>(*event);
  // The press as the window system delivers it carries its override's time; the accessibility
  // bridge's copy comes posted, not spontaneous, without it.
  const auto announced = std::find_if(verdicts_.begin(), verdicts_.end(), [&](const Verdict& verdict) {
    return verdict.window == window && verdict.key == key.key() && verdict.modifiers == key.modifiers() &&
           (verdict.timestamp == key.timestamp() || !key.spontaneous());
  });
  if (announced == verdicts_.end()) return handleKey(window, key);
  const bool consumed = announced->consumed;
  verdicts_.erase(verdicts_.begin(), announced + 1);
  return consumed;
}
