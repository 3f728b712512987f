#include "Scene/CanvasPreparationCache.hpp"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

std::vector<CanvasCommand> CanvasPreparationCache::prepareItems(const std::vector<CanvasPaint>& items) {
  std::vector<CanvasCommand> commands;
  commands.reserve(items.size());
  for (const CanvasPaint& item : items) {
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    commands.push_back(prepare(item).command);
  }
  return commands;
}

std::vector<CanvasPreparedCommand> CanvasPreparationCache::prepareItems(const std::vector<CanvasPaint>& items, const Placed& previous,
                                                                      std::vector<std::size_t>& changed) {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  std::vector<CanvasPreparedCommand> commands;
  commands.reserve(items.size());
  const std::size_t count = std::min({previous.items.size(), previous.commands.size(), previous.bounds.size()});
  const auto samePlace = [&](std::size_t i, std::size_t j) {
    if (j >= count || !(items[i] == previous.items[j])) return false;
    commands.push_back({previous.commands[j], previous.bounds[j]});
    ++reusedCount_;
    return true;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // In its place, else in its place counted from the end (after paints added or taken away
    // before it).
    if (samePlace(i, i)) continue;
    if (items.size() != count && i + count >= items.size() && samePlace(i, i + count - items.size())) continue;
    commands.push_back(prepare(items[i]));
    changed.push_back(i);
  }
  return commands;
}

CanvasPreparedCommand CanvasPreparationCache::prepare(const CanvasPaint& paint) {
  if (const auto found = entries_.find(paint); found != entries_.end()) return found->second;
  if (const auto found = previous_.find(paint); found != previous_.end()) {
    entries_.emplace(paint, found->second);
    ++reusedCount_;
    if (paint.children) {
      for (const CanvasPaint& child : *paint.children) prepare(child);
    }
    return found->second;
  }
  CanvasCommand command = CanvasCommand::make(paint, this);
  CanvasPreparedCommand prepared{command, command.bounds()};
  entries_.emplace(paint, prepared);
  ++preparedCount_;
  return prepared;
}
