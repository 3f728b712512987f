#include "Shell/WorkspaceKeyMonitor.hpp"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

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

// The one application filter of every monitor: it offers each press to the monitors and keeps the
// answer for the events that carry the same press on.
class WorkspaceKeyMonitor::Dispatcher : public QObject {
 public:
  // The dispatcher, made with the first monitor; none once the application has gone.
  static QPointer<Dispatcher>& instance() {
    static QPointer<Dispatcher> dispatcher;
    return dispatcher;
  }
  static Dispatcher& shared() {
    if (instance() == nullptr) instance() = new Dispatcher;
    return *instance();
  }

  void add(WorkspaceKeyMonitor* monitor) { monitors_.emplace_back(monitor); }
  void remove(WorkspaceKeyMonitor* monitor) {
    std::erase_if(monitors_, [monitor](const QPointer<WorkspaceKeyMonitor>& kept) { return kept == nullptr || kept == monitor; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) return override(watched, static_cast<QKeyEvent&>(*event));
    if (event->type() == QEvent::KeyPress && watched->isWindowType())
      return press(static_cast<const QWindow*>(watched), static_cast<QKeyEvent&>(*event));
    return false;
  }

 private:
  // A press as the monitors answered it.
  struct Answer {
    QPointer<const QWindow> window;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
    bool consumed = false;
    bool carries(const QWindow* other, const QKeyEvent& event) const {
      return window == other && key == event.key() && modifiers == event.modifiers();
    }
  };
  // The bridge may hold several presses back at once, and a listener may take one for itself,
  // whose copy then never comes: the answers wait in order, and a copy drops those older than its
  // own.
  static constexpr std::size_t keptAnswers = 16;

  Dispatcher() : QObject(qApp) { qApp->installEventFilter(this); }

  bool override(QObject* watched, QKeyEvent& key) {
    const QWindow* window = windowOf(watched);
    if (window == nullptr) return false;
    // Unanswered, the override rises through the focus widget's ancestors: it is answered once, at
    // the focus.
    const QObject* focus = window->focusObject();
    if (watched != (focus != nullptr ? focus : window)) return false;
    if (isApplicationCommand(window, key)) return false;
    bool consumed = false;
    if (const std::optional<Answer> copy = std::exchange(redelivered_, std::nullopt);
        copy && copy->carries(window, key) && copy->timestamp == key.timestamp()) {
      consumed = copy->consumed;
    } else {
      consumed = offer(window, key);
      answers_.push_back(Answer{window, key.key(), key.modifiers(), key.timestamp(), consumed});
      if (answers_.size() > keptAnswers) answers_.pop_front();
    }
    if (!consumed) return false;
    // Accepted, the override keeps the key from firing a shortcut and lets the press through.
    key.accept();
    return true;
  }

  bool press(const QWindow* window, QKeyEvent& key) {
    if (key.spontaneous()) {
      // The press as the window system delivers it carries its override's time.
      const auto answered = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& answer) {
        return answer.carries(window, key) && answer.timestamp == key.timestamp();
      });
      if (answered == answers_.end()) return offer(window, key);
      const bool consumed = answered->consumed;
      // A press let through goes on to the accessibility bridge, when one listens, whose copy
      // comes later; without a listener no copy comes, and the answer waits in vain.
      if (consumed) answers_.erase(answered);
      return consumed;
    }
    // The bridge's copy, posted without the time: the oldest press of that key still waiting.
    const auto answered = std::find_if(answers_.begin(), answers_.end(), [&](const Answer& answer) { return answer.carries(window, key); });
    if (answered == answers_.end()) return offer(window, key);
    Answer copy = *answered;
    answers_.erase(answers_.begin(), answered + 1);
    copy.timestamp = key.timestamp();
    if (!copy.consumed) redelivered_ = copy;
    return copy.consumed;
  }

  // Offers a press to the monitors there are now, the newest first, until one consumes it.
  bool offer(const QWindow* window, QKeyEvent& key) {
    const std::vector<QPointer<WorkspaceKeyMonitor>> asked = monitors_;
    for (auto monitor = asked.rbegin(); monitor != asked.rend(); ++monitor)
      if (*monitor != nullptr && (*monitor)->handleKey(window, key)) return true;
    return false;
  }

  std::vector<QPointer<WorkspaceKeyMonitor>> monitors_;
  std::deque<Answer> answers_;
  // A copy let through to the focused control, which Qt offers to the shortcuts again.
  std::optional<Answer> redelivered_;
};

WorkspaceKeyMonitor::WorkspaceKeyMonitor(QObject* parent) : QObject(parent) { Dispatcher::shared().add(this); }

void WorkspaceKeyMonitor::markApplicationCommand(QAction& action) { action.setProperty(applicationCommandProperty, true); }

void WorkspaceKeyMonitor::shareApplicationCommands(const QWidget& opener, QWidget& window) {
  for (QAction* action : opener.window()->actions())
    if (action->property(applicationCommandProperty).toBool()) window.addAction(action);
}

WorkspaceKeyMonitor::~WorkspaceKeyMonitor() {
  if (Dispatcher* dispatcher = Dispatcher::instance()) dispatcher->remove(this);
}
