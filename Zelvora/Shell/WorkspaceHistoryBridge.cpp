#include "Shell/WorkspaceHistoryBridge.hpp"

#include <QAction>

#include "Shell/WorkspaceViewHierarchy.hpp"
#include "Shell/WorkspaceWindowFollower.hpp"

namespace {

constexpr const char* coordinatorProperty = "zelvora.historyCoordinator";

}  // namespace

WorkspaceHistoryBridge::Coordinator::Coordinator(QObject* parent)
    : QObject(parent), undoAction_(new QAction(this)), redoAction_(new QAction(this)) {
  undoAction_->setShortcut(QKeySequence::Undo);
  redoAction_->setShortcut(QKeySequence::Redo);
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  redoAction_->setShortcutContext(Qt::WindowShortcut);
  connect(undoAction_, &QAction::triggered, this, [this] { undo(); });
  connect(redoAction_, &QAction::triggered, this, [this] { redo(); });
}

WorkspaceHistoryBridge::Coordinator::~Coordinator() { uninstall(); }

void WorkspaceHistoryBridge::Coordinator::install(QWidget* window) {
  if (window == nullptr) {
    uninstall();
    return;
  }
  if (root_ == window && coordinator(window) == this) return;
  uninstall();
  if (Coordinator* other = coordinator(window)) other->uninstall();
  root_ = window;
  window->addAction(undoAction_);
  window->addAction(redoAction_);
  window->setProperty(coordinatorProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

void WorkspaceHistoryBridge::Coordinator::uninstall() {
  if (root_ != nullptr) {
    root_->removeAction(undoAction_);
    root_->removeAction(redoAction_);
    if (coordinator(root_) == this) root_->setProperty(coordinatorProperty, QVariant());
  }
  root_ = nullptr;
}

void WorkspaceHistoryBridge::Coordinator::undo() {
  const std::optional<CanvasHistory> current = history ? history() : std::nullopt;
  if (current && current->canUndo && current->onUndo) current->onUndo();
}

void WorkspaceHistoryBridge::Coordinator::redo() {
  const std::optional<CanvasHistory> current = history ? history() : std::nullopt;
  if (current && current->canRedo && current->onRedo) current->onRedo();
}

bool WorkspaceHistoryBridge::Coordinator::validate(Command command) const {
  const std::optional<CanvasHistory> current = history ? history() : std::nullopt;
  if (!current) return false;
  return command == Command::undo ? current->canUndo : current->canRedo;
}

WorkspaceHistoryBridge::WorkspaceHistoryBridge(History history, QWidget* parent)
    : QWidget(parent), coordinator_(new Coordinator(this)) {
  setFixedSize(0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  coordinator_->history = std::move(history);
  coordinator_->install(WorkspaceViewHierarchy::windowOf(this));
  // Moving into or out of a window, with or without the views above, attaches or detaches.
  new WorkspaceWindowFollower(*this, [this](QWidget* window) { coordinator_->install(window); });
}

WorkspaceHistoryBridge::~WorkspaceHistoryBridge() { coordinator_->uninstall(); }

void WorkspaceHistoryBridge::update(History history) {
  coordinator_->history = std::move(history);
  coordinator_->install(WorkspaceViewHierarchy::windowOf(this));
}

WorkspaceHistoryBridge::Coordinator* WorkspaceHistoryBridge::coordinator(const QWidget* window) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<Coordinator*>(window->property(coordinatorProperty).value<QObject*>());
}
