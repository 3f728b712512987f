#include "Scene/CanvasPreparationCache.hpp"

#include <QCoreApplication>
#include <QThread>

std::vector<CanvasCommand> CanvasPreparationCache::prepareItems(const std::vector<CanvasPaint>& items) {
  std::vector<CanvasCommand> commands;
  commands.reserve(items.size());
  for (const CanvasPaint& item : items) {
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    commands.push_back(prepare(item).command);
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
