#include "Shell/WorkspaceHistoryBridge.hpp"

#include <QAction>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Shell/WorkspaceViewHierarchy.hpp"
#include "Shell/WorkspaceWindowFollower.hpp"

namespace {

constexpr const char* coordinatorProperty = "zelvora.historyCoordinator";

// The platform's keys for a command and the ones users of every desktop know: Undo Ctrl+Z, Redo
// Ctrl+Shift+Z and Ctrl+Y (the X11 desktops' own bindings leave out Ctrl+Y).
QList<QKeySequence> shortcuts(QKeySequence::StandardKey command, std::initializer_list<QKeySequence> known) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(command);
  for (const QKeySequence& key : known)
    if (!keys.contains(key)) keys.append(key);
  return keys;
}

// Every coordinator of the process, so that one leaving a window hands it back (main thread).
std::vector<WorkspaceHistoryBridge::Coordinator*>& allCoordinators() {
  static std::vector<WorkspaceHistoryBridge::Coordinator*> coordinators;
  return coordinators;
}

std::uint64_t nextAttachment() {
  static std::uint64_t count = 0;
  return ++count;
}

}  // namespace

WorkspaceHistoryBridge::Coordinator::Coordinator(QObject* parent)
    : QObject(parent), undoAction_(new QAction(this)), redoAction_(new QAction(this)) {
  undoAction_->setShortcuts(shortcuts(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
  redoAction_->setShortcuts(
      shortcuts(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  redoAction_->setShortcutContext(Qt::WindowShortcut);
  connect(undoAction_, &QAction::triggered, this, [this] { undo(); });
  connect(redoAction_, &QAction::triggered, this, [this] { redo(); });
  allCoordinators().push_back(this);
}

WorkspaceHistoryBridge::Coordinator::~Coordinator() {
  uninstall();
  std::erase(allCoordinators(), this);
}

void WorkspaceHistoryBridge::Coordinator::install(QWidget* window) {
  if (window == nullptr) {
    uninstall();
    return;
  }
  if (root_ == window && coordinator(window) == this) return;
  uninstall();
  wanted_ = window;
  attachedAt_ = nextAttachment();
  // The window's coordinator steps aside and waits for its turn to come back.
  if (Coordinator* other = coordinator(window)) other->detach();
  attach(window);
}

void WorkspaceHistoryBridge::Coordinator::uninstall() {
  QWidget* window = root_;
  wanted_ = nullptr;
  detach();
  if (window == nullptr) return;
  // The coordinator attached before this one, still waiting for the window, takes it back.
  Coordinator* next = nullptr;
  for (Coordinator* other : allCoordinators()) {
    if (other != this && other->wanted_ == window && other->root_ == nullptr && (next == nullptr || other->attachedAt_ > next->attachedAt_))
      next = other;
  }
  if (next != nullptr) next->attach(window);
}

void WorkspaceHistoryBridge::Coordinator::attach(QWidget* window) {
  root_ = window;
  window->addAction(undoAction_);
  window->addAction(redoAction_);
  window->setProperty(coordinatorProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

void WorkspaceHistoryBridge::Coordinator::detach() {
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
  // Shown, it follows its parent, also when made after the parent is on screen.
  if (parent != nullptr) show();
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
