/*
 * Keeps a list of toasts and one single-shot timer per toast id. show() adds or replaces an entry
 * and starts its timer; expire() normally runs twice for it, first flagging it as exiting, then
 * removing it. Changes are made on a copy of the list and published whole.
 */
#include "Kit/ZelvoraWorkspaceToastCenter.hpp"

#include <QUuid>

#include <algorithm>

ZelvoraWorkspaceToastCenter::ZelvoraWorkspaceToastCenter() = default;
ZelvoraWorkspaceToastCenter::~ZelvoraWorkspaceToastCenter() = default;

void ZelvoraWorkspaceToastCenter::show(const QString& message, ZelvoraWorkspaceToast::Kind kind,
                                       std::optional<QString> id, bool wide) {
  const QString key = id.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
  // Cancels the earlier expiry: a toast shown again after 5 seconds starts to exit at 12, not at
  // 7.
  tasks_.erase(key);
  auto list = *items;
  const ZelvoraWorkspaceToast toast{key, message, kind, wide, false};
  auto found = std::find_if(list.begin(), list.end(), [&](const ZelvoraWorkspaceToast& item) { return item.id == key; });
  if (found != list.end())
    *found = toast;
  else
    list.push_back(toast);
  items = std::move(list);
  // Published after the items, so a subscriber to this finds the toast already in the list.
  shown = toast;

  auto task = std::make_unique<Task>();
  task->timer->setSingleShot(true);
  task->timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(task->timer, &QTimer::timeout, [this, key] { expire(key); });
  task->timer->start(visibleMilliseconds);
  tasks_[key] = std::move(task);
}

void ZelvoraWorkspaceToastCenter::expire(const QString& id) {
  auto entry = tasks_.find(id);
  if (entry == tasks_.end()) return;
  auto& task = *entry->second;
  auto list = *items;
  if (!task.exiting) {
    auto found = std::find_if(list.begin(), list.end(), [&](const ZelvoraWorkspaceToast& item) { return item.id == id; });
    if (found == list.end()) {
      tasks_.erase(entry);
      return;
    }
    found->exiting = true;
    items = std::move(list);
    task.exiting = true;
    task.timer->start(exitMilliseconds);
    return;
  }
  std::erase_if(list, [&](const ZelvoraWorkspaceToast& item) { return item.id == id; });
  items = std::move(list);
  tasks_.erase(entry);
}

void ZelvoraWorkspaceToastCenter::removeAll() {
  // The timers go first, so none fires for a removed toast; there is no exit phase here.
  tasks_.clear();
  items = std::vector<ZelvoraWorkspaceToast>{};
}
